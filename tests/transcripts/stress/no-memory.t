# Program memory too small for any program: the first download fails and the test ends.
settings: [PORTS] USB=
scenario: link-time = 0
scenario: [brick b1]
scenario: memory = 0
scenario: [port COM1]
scenario: brick = b1
exit: 1
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor program S {\n    main {\n        sound 4\n    }\n
> Stress 3
status: 
status: Downloading
status: Error (0xe005040e) from Tessel driver: not enough memory for task/sub
question: Diagnostics: Error (0xe005040e) from Tessel driver: not enough memory for task/sub.\r\nUse Trouble Shooter? -> no
question: Tessel Test Client: Save changes to Untitled? -> no
done: 2 commands, 1 failed
