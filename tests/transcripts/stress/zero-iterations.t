# No iterations pass at once, without even translating; anything but a number counts as zero.
settings: [PORTS] USB=
scenario: tests.sim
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
question: Tessel Test Client: Save changes to Untitled? -> no
done: 6 commands, 0 failed
