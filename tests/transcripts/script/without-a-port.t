# Without an open port every brick command says so; only Validate works, and it reads a
# script whatever the Source list shows.
settings: [PORTS] USB=
settings: [PORTS] Serial=
scenario: tests.sim
exit: 1
--- transcript
> Source BIN
> Editor tobj 1 6 immediate\ncmd 20 04\n
> Execute
status: Port not open
> Execute Async
status: Port not open
> Download
status: Port not open
> Download File x.onyx2
status: Port not open
> Receive on
status: Port not open
> Stress 3
status: Port not open
> Editor program P {\n    main {\n        sound 4\n    }\n}\n
> Source RAW
> Validate
status: 
status: OK
question: Tessel Test Client: Save changes to Untitled? -> no
done: 11 commands, 6 failed
