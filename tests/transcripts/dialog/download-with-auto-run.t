# Download with Auto Run checked starts the program once the last block is in.
settings: [OPTIONS] AUTORUN=TRUE
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Editor program Demo { main { sound 1 } }
> Download
status: 
status: Downloading
status: Downloaded ok (0 mS)
question: Tessel Test Client: Save changes to Untitled? -> no
done: 2 commands, 0 failed
