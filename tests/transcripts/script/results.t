# Results are shown as they arrive, from object text (Source BIN) and from scripts alike.
settings: [PORTS] USB=
scenario: tests.sim
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Source BIN
> Editor tobj 1 6 immediate\ncmd 32\n
> Execute
status: 
status: Exec result: 0 (0x00,0x03,0x00,0x01,0x00,0x03,0x00,0x09)
> Execute Async
status: 
status: Exec result: 0x00,0x03,0x00,0x01,0x00,0x03,0x00,0x09
> Editor tobj 1 6 immediate\ncmd 20 04\n
> Execute
status: 
status: Exec ok
> Execute Async
status: 
status: Exec ok
> Source Script
> Editor brick version?
> Execute
status: 
status: Exec result: 0 (0x00,0x03,0x00,0x01,0x00,0x03,0x00,0x09)
> Editor program P {\n    main {\n        sound 4\n    }\n}\n
> Validate
status: 
status: OK
question: Tessel Test Client: Save changes to Untitled? -> no
done: 12 commands, 0 failed
