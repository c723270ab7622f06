# A TEMP folder too long for its buffer counts as unset, so the working files are kept in
# the current folder, not under a name cut to another place. TRACE in [DEBUG] switches the
# library's tracing on with its low 16 bits (65539 gives 3) and starts the trace file in the
# current folder with its header.
settings: [PATHS] TEMP=@DIR@/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx/
settings: [DEBUG] MEMFILES=FALSE
settings: [DEBUG] TRACE=65539
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Editor program Demo { main { sound 1 } }
> Validate
status: 
status: OK
question: Tessel Test Client: Save changes to Untitled? -> no
done: 2 commands, 0 failed
--- file source.txt
program Demo { main { sound 1 } }
--- file tsltrace.txt
Trace file "tsltrace.txt", options: 3

tessel-sim: tslSet(0, trace, 3)
tessel-sim: tslCreate(KIVOTOWER1) -> 1
tessel-sim: tslSet(1, 9, 1)
tessel-sim: handle 1: packet 1
tessel-sim: tslFindBrick(1) -> type 6
tessel-sim: tslSet(1, 1, 6)
tessel-sim: tslTranslate(6, type 1 -> 4, 33 bytes) -> 0x0
tessel-sim: tslDestroy(1)
tessel-sim: tslTerminate()

