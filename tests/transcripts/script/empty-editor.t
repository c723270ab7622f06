# An empty editor only clears the status box.
settings: [PORTS] USB=
scenario: tests.sim
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor
> Validate
status: 
> Execute
status: 
> Execute Async
status: 
> Download
status: 
question: Tessel Test Client: Save changes to Untitled? -> no
done: 5 commands, 0 failed
