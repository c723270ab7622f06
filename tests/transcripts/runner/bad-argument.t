# A list entry that does not exist is a bad argument.
settings: [PORTS] USB=
exit: 2
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Brick Helmsman
done: 1 commands, 0 failed
--- stderr
harbor: Brick has no entry "Helmsman" (line 1)
