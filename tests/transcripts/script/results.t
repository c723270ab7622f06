# Results are shown as they arrive, from object text (Source BIN) and from scripts alike. An
# empty editor only clears the status box. Download progress is shown in order and ends with
# the elapsed time.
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
> Editor
> Validate
status: 
> Execute
status: 
> Execute Async
status: 
> Download
status: 
> Source BIN
> Editor tobj 1 6 program\ntask 0\ncmd 20 01\ncmd 20 02\ncmd 20 03\ncmd 20 04\ncmd 20 05\ncmd 20 06\ncmd 20 07\ncmd 20 08\ncmd 20 09\ncmd 20 0a\ncmd 20 0b\ncmd 20 0c\ncmd 20 0d\ncmd 20 0e\ncmd 20 0f\ncmd 20 10\ncmd 20 11\ncmd 20 12\ncmd 20 13\ncmd 20 14\ncmd 20 15\ncmd 20 16\ncmd 20 17\ncmd 20 18\ncmd 20 19\ncmd 20 1a\ncmd 20 1b\ncmd 20 1c\ncmd 20 1d\ncmd 20 1e\ncmd 20 1f\ncmd 20 20\ncmd 20 21\ncmd 20 22\ncmd 20 23\ncmd 20 24\ncmd 20 25\ncmd 20 26\ncmd 20 27\ncmd 20 28\nend\n
> Download
status: 
status: Downloading
status: Downloading: 40% done
status: Downloading: 80% done
status: Downloaded ok (0 mS)
question: Tessel Test Client: Save changes to Untitled? -> no
done: 20 commands, 0 failed
