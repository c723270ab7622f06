# Macro To CSV right after Download File: the script's include file is found, because the
# session's own source file is linked back before the wrapper program is written into it.
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Download File @BIN@/samples/hello.onyx2
status: Downloading
status: Downloaded ok (0 mS)
> Macro To CSV
status: 
> Print editor
editor: 231,2,60,volume\r\n233,2,440,2,50,tone\r\n23,halt\r\n
question: Tessel Test Client: Save changes to Untitled? -> no
done: 3 commands, 0 failed
