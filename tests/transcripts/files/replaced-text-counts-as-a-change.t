# Upload replaces the editor's text: a change, asked about at the end like typed text.
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Upload
status: Ok
question: Tessel Test Client: Save changes to Untitled? -> no
done: 1 commands, 0 failed
