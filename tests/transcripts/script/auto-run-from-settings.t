# AUTORUN starts the downloaded program: main never ends, so the task byte of the first slot
# and task (0xC8EE) holds the running bit (2) beside the defined bit (1).
settings: [PORTS] USB=
scenario: tests.sim
settings: [OPTIONS] AUTORUN=TRUE
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor program P {\n    main {\n        while (1) {\n            wait 100\n        }\n    }\n}\n
> Download
status: 
status: Downloading
status: Downloaded ok (0 mS)
> Editor get 0xC8EE,1
> Execute
status: 
status: Exec result: 3 (0x03)
question: Tessel Test Client: Save changes to Untitled? -> no
done: 4 commands, 0 failed
