# A start-up file whose name does not fit is not cut to another name: the start-up says why
# nothing was opened.
args: @DIR@/dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.onyx2
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
status: File name too long: @DIR@/dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.onyx2
> Print file
file: 
done: 1 commands, 1 failed
