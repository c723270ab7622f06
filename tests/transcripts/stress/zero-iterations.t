# No iterations pass at once, without even translating; anything but a number counts as zero.
# A text that does not translate ends the test at its first iteration; an empty editor stops
# the step, and the next Stress goes on from there.
settings: [PORTS] USB=
scenario: tests.sim
exit: 1
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor task main {
> Stress 0
status: 
status: Stress test passed ok
> Stress
status: 
status: Stress test passed ok
> Stress abc
status: 
status: Stress test passed ok
> Stress 12abc
status: 
status: Stress test passed ok
> Stress 99999999999
status: 
status: Stress test passed ok
> Editor this is } not { a script
> Stress 3
status: 
status: Stress Script2SplitByteCode() failed on iteration 1, 0xe0050801
> Editor
> Stress 3
status: 
question: Tessel Test Client: Save changes to Untitled? -> no
done: 10 commands, 1 failed
