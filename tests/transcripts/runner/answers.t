# Queued answers, or the port named, pick the tower offered second.
settings: [PORTS] USB=
settings: [PORTS] Serial=
scenario: tests.sim
--- transcript
> Answer no yes
> Open
question: Select Port: KIVOTOWER1 -> no
question: Select Port: COM1 -> yes
status: Opened COM1, Onyx2 brick
> Close
status: Closed
> Open COM1
question: Select Port: KIVOTOWER1 -> no
question: Select Port: COM1 -> yes
status: Opened COM1, Onyx2 brick
done: 4 commands, 0 failed
