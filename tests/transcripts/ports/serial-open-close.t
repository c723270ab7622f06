# A serial port from unopened to closed twice. Before a port is open, Test lets the library
# answer and offers the Trouble Shooter (no to it leaves the log of an earlier run as it was),
# Statistics refuses and the range buttons are off; the one port found opens without a
# question and has no range to set.
settings: [PORTS] USB=
settings: [PORTS] Serial=
settings: [DEBUG] LOGFILE=@DIR@/shooter.log
scenario: link-time = 0
scenario: [brick b1]
scenario: [port COM1]
scenario: brick = b1
exit: 1
--- input shooter.log
an earlier run
--- transcript
> Test
status: invalid hBrick
question: Diagnostics: Status: invalid hBrick.\r\nUse Trouble Shooter? -> no
> Statistics
status: Port not open
> Short
refused: Short is disabled
> Open
status: Opened COM1, Onyx2 brick
> Test
status: Tested OK
> Long
refused: Long is disabled
> Close
status: Closed
> Close
status: Not open
done: 8 commands, 4 failed
--- file shooter.log
an earlier run
