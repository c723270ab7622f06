# Open, Save and New follow the current file; the title shows its name. A cancelled or an
# unreadable Open keeps editor and file; Save without a current file asks as Save As does.
# A name that cannot be written is taken all the same, and the user is told; a name too long
# for the dialog's buffer is refused and nothing is written. A file with a zero byte is
# refused whole: the editor and the current file stay as they were, so a Save can never
# write the cut text over it.
settings: [PORTS] USB=
exit: 1
--- input robot.onyx2
task main
{
}
--- input dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/keep
--- input zero.onyx2
program A {\n main { sound 1 }\0 trailing bytes\n}\n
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
> Editor kept
> Open... @DIR@/zero.onyx2
question: Tessel Test Client: Save changes to new.onyx2? -> no
open file: @DIR@/zero.onyx2
status: Could not open @DIR@/zero.onyx2: a zero byte at offset 29
title: Tessel Test Client - new.onyx2
> Print editor
editor: kept
> Print file
file: @DIR@/new.onyx2
> Editor text
> Save As @DIR@/no-such-directory/robot.onyx2
save file: @DIR@/no-such-directory/robot.onyx2
status: Could not write @DIR@/no-such-directory/robot.onyx2
title: Tessel Test Client - robot.onyx2
> Print file
file: @DIR@/no-such-directory/robot.onyx2
> New
question: Tessel Test Client: Save changes to robot.onyx2? -> no
title: Tessel Test Client - 
> Editor text
> Save As @DIR@/dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.onyx2
save file: @DIR@/dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.onyx2
status: File name too long: @DIR@/dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.onyx2
> Print file
file: 
question: Tessel Test Client: Save changes to Untitled? -> no
done: 28 commands, 3 failed
--- file robot.onyx2
new text
--- file new.onyx2
sound 4
