# At start-up the USB port is tried before the serial one; a USB port that gives no tower
# leaves the serial port to open.
settings: [PORTS] USB=KIVOTOWER7
scenario: tests.sim
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Test
status: Tested OK
done: 1 commands, 0 failed
