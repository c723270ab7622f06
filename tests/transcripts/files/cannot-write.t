# A name that cannot be written is taken all the same, and the user is told; a name too long
# for the dialog's buffer is refused and nothing is written.
settings: [PORTS] USB=
exit: 1
--- input dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/keep
--- transcript
status: Opened \\.\COM1, Onyx2 brick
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
done: 7 commands, 2 failed
