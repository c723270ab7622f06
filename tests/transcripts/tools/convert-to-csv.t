# Convert to CSV puts the whole listing into the editor; a script that does not translate is
# left as it is and the error shown.
settings: [PORTS] USB=
exit: 1
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor program Tune { main { sound 4 } }
> Convert to CSV
status: 
> Print editor
editor: 250,main,Tune\r\n303,main,task,0\r\n107,22\r\n32,sound,4\r\n107,30\r\n23,halt\r\n407\r\n
> Editor program Tune { main { sound 4 nonsense } }
> Convert to CSV
status: 
status: Error (0xe0050810) from Tessel compiler: nonsense
> Print editor
editor: program Tune { main { sound 4 nonsense } }
question: Tessel Test Client: Save changes to Untitled? -> no
done: 6 commands, 1 failed
