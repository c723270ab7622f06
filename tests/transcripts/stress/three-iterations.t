# Three iterations, each with one more space before the closing brace, then the test passes.
# With the working files on disk the source file holds what was translated last: 203 spaces.
settings: [PORTS] USB=
scenario: tests.sim
settings: [DEBUG] MEMFILES=FALSE
settings: [PATHS] TEMP=@DIR@/
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor program S {\n    main {\n        sound 4\n    }\n
> Stress 3
status: 
status: Downloading
status: Stress test #1
status: Downloaded ok (0 mS)
status: Downloading
status: Stress test #2
status: Downloaded ok (0 mS)
status: Downloading
status: Stress test #3
status: Downloaded ok (0 mS)
status: Stress test passed ok
question: Tessel Test Client: Save changes to Untitled? -> no
done: 2 commands, 0 failed
--- file source.txt
program S {
    main {
        sound 4
    }
                                                                                                                                                                                                           }
--- file object.txt
tobj 1 6 program
task 0
cmd 20 04
cmd 17
end

