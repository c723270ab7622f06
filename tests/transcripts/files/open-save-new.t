# Open, Save and New follow the current file; the title shows its name. A cancelled or an
# unreadable Open keeps editor and file; Save without a current file asks as Save As does.
settings: [PORTS] USB=
--- input robot.onyx2
task main
{
}
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor kept
> Open...
question: Tessel Test Client: Save changes to Untitled? -> no
open file: cancelled
> Print editor
editor: kept
> Open... @DIR@/robot.onyx2
question: Tessel Test Client: Save changes to Untitled? -> no
open file: @DIR@/robot.onyx2
title: Tessel Test Client - robot.onyx2
> Print editor
editor: task main\n{\n}
> Print file
file: @DIR@/robot.onyx2
> Open... @DIR@/missing.onyx2
open file: @DIR@/missing.onyx2
title: Tessel Test Client - robot.onyx2
> Print editor
editor: task main\n{\n}
> Print file
file: @DIR@/robot.onyx2
> Editor new text
> Save
> New
title: Tessel Test Client - 
> Print editor
editor: 
> Print file
file: 
> Editor sound 4
> Save @DIR@/new.onyx2
save file: @DIR@/new.onyx2
title: Tessel Test Client - new.onyx2
> Print file
file: @DIR@/new.onyx2
done: 17 commands, 0 failed
--- file robot.onyx2
new text
--- file new.onyx2
sound 4
