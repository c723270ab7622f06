# An unknown command stops the run with status 2 and names its line.
settings: [PORTS] USB=
exit: 2
--- commands
Editor x
Frobnicate now
Editor y
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor x
question: Tessel Test Client: Save changes to Untitled? -> no
done: 1 commands, 0 failed
--- stderr
harbor: unknown command "Frobnicate" (line 2)
