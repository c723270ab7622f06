# A file with a zero byte is refused whole: the editor and the current file stay as they were,
# so a Save can never write the cut text over it.
exit: 1
--- input zero.onyx2
program A {\n main { sound 1 }\0 trailing bytes\n}\n
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Editor kept
> Open... @DIR@/zero.onyx2
question: Tessel Test Client: Save changes to Untitled? -> no
open file: @DIR@/zero.onyx2
status: Could not open @DIR@/zero.onyx2: a zero byte at offset 29
title: Tessel Test Client - 
> Print editor
editor: kept
> Print file
file: 
question: Tessel Test Client: Save changes to Untitled? -> no
done: 4 commands, 1 failed
