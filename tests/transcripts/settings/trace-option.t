# TRACE in [DEBUG] switches the library's tracing on with its low 16 bits (65539 gives 3)
# and starts the trace file in the current folder with its header.
settings: [DEBUG] TRACE=65539
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
done: 0 commands, 0 failed
--- file tsltrace.txt
Trace file "tsltrace.txt", options: 3

tessel-sim: tslSet(0, trace, 3)
tessel-sim: tslCreate(KIVOTOWER1) -> 1
tessel-sim: tslSet(1, 9, 1)
tessel-sim: handle 1: packet 1
tessel-sim: tslFindBrick(1) -> type 6
tessel-sim: tslSet(1, 1, 6)
tessel-sim: tslDestroy(1)
tessel-sim: tslTerminate()

