# A translation error is shown from Validate, Execute and Download. Code 16 takes the
# compiler's detail, the undeclared name, in place of its table text. Convert to CSV puts the
# whole listing into the editor; a script that does not translate is left as it is and the
# error shown. Macro To CSV expands the note macro of the shipped header to volume, tone and
# halt.
settings: [PORTS] USB=
scenario: tests.sim
exit: 1
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor program P {\n    main {\n        speed = 1\n    }\n}\n
> Validate
status: 
status: Error (0xe0050810) from Tessel compiler: speed
> Editor sound 4\nwait 10\n
> Execute
status: 
status: Error (0xe0050884) from Tessel compiler: primitive only available in download mode
question: Diagnostics: Error (0xe0050884) from Tessel compiler: primitive only available in download mode.\r\nUse Trouble Shooter? -> no
> Editor program P {\n    main {\n        sound 4\n        speed = 2\n    }\n}\n
> Download
status: 
status: Error (0xe0050810) from Tessel compiler: speed
question: Diagnostics: Error (0xe0050810) from Tessel compiler: variable not declared.\r\nUse Trouble Shooter? -> no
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
> Editor bb_PlayNote(440,50,60)
> Macro To CSV
status: 
> Print editor
editor: 231,2,60,volume\r\n233,2,440,2,50,tone\r\n23,halt\r\n
question: Tessel Test Client: Save changes to Untitled? -> no
done: 15 commands, 4 failed
