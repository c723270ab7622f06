# An upload from a Rover lists each task byte for byte: its tables, its program memory and its
# free memory all count bytes.
scenario: rover.sim
--- transcript
status: Opened \\.\COM1, Rover brick
> Brick Rover
> Source BIN
> Editor tobj 1 5 program\ntask 0\ncmd 20 01\ncmd 20 02\nend\ntask 1\ncmd 20 03\nend\n
> Download
status: 
status: Downloading
status: Downloaded ok (0 mS)
> Upload
status: Ok
> Print editor
editor: task,0,4,1,0x20,0x01,0x20,0x02\r\ntask,1,2,1,0x20,0x03\r\n
question: Tessel Test Client: Save changes to Untitled? -> no
done: 6 commands, 0 failed
