# An empty editor only clears the status box.
settings: [PORTS] USB=
scenario: link-time = 0
scenario: [brick b1]
scenario: [port COM1]
scenario: brick = b1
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
done: 5 commands, 0 failed
