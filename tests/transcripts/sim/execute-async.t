# An execution in the background hands its result to the callback.
scenario: link-time = 0
scenario: [brick b]
scenario: [port KIVOTOWER1]
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Editor sound 4
> Execute Async
status: 
status: Exec ok
question: Tessel Test Client: Save changes to Untitled? -> no
done: 2 commands, 0 failed
