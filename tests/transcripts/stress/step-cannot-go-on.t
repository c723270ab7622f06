# A text that does not translate ends the test at its first iteration; an empty editor stops
# the step, and the next Stress goes on from there.
settings: [PORTS] USB=
scenario: tests.sim
exit: 1
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor this is } not { a script
> Stress 3
status: 
status: Stress Script2SplitByteCode() failed on iteration 1, 0xe0050801
> Editor
> Stress 3
status: 
question: Tessel Test Client: Save changes to Untitled? -> no
done: 4 commands, 1 failed
