# Exit closes the window; nothing after it is read.
settings: [PORTS] USB=
--- commands
Editor x
Exit
Frobnicate
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor x
> Exit
question: Tessel Test Client: Save changes to Untitled? -> no
done: 2 commands, 0 failed
