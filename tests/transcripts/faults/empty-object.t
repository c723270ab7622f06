# A library whose translation writes no command: Execute, Execute Async and the firmware
# download have "No code" to send.
settings: [PATHS] DLL=@BIN@/hostile/
env: HARBOR_HOSTILE=empty-object
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Editor sound 4
> Execute
status: 
status: No code
> Execute Async
status: 
status: No code
> Download Firmware
status: 
status: No code
question: Tessel Test Client: Save changes to Untitled? -> no
done: 4 commands, 3 failed
