# Macro To CSV expands the note macro of the shipped header to volume, tone and halt.
settings: [PORTS] USB=
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor bb_PlayNote(440,50,60)
> Macro To CSV
status: 
> Print editor
editor: 231,2,60,volume\r\n233,2,440,2,50,tone\r\n23,halt\r\n
question: Tessel Test Client: Save changes to Untitled? -> no
done: 3 commands, 0 failed
