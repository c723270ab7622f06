# A library that refuses an asynchronous execution outright: its error is shown, no offer.
settings: [PATHS] DLL=@BIN@/hostile/
env: HARBOR_HOSTILE=exec-refused
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Editor sound 4
> Execute Async
status: 
status: Error (0xe0050c41) from Tessel tsl: failed to link to Tessel.dll
question: Tessel Test Client: Save changes to Untitled? -> no
done: 2 commands, 1 failed
