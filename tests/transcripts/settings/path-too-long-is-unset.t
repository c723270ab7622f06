# A TEMP folder too long for its buffer counts as unset, so the working files are kept in
# the current folder, not under a name cut to another place.
settings: [PATHS] TEMP=@DIR@/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx/
settings: [DEBUG] MEMFILES=FALSE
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
