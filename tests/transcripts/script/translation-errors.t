# A translation error is shown from Validate, Execute and Download. Code 16 takes the
# compiler's detail, the undeclared name, in place of its table text.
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
question: Tessel Test Client: Save changes to Untitled? -> no
done: 6 commands, 3 failed
