# With several ports each is offered in turn until the first yes.
settings: [PORTS] USB=
settings: [PORTS] Serial=
scenario: link-time = 0
scenario: [brick b1]
scenario: [port COM1]
scenario: brick = b1
scenario: [port COM2]
scenario: brick = b1
scenario: [port COM3]
scenario: brick = b1
--- transcript
> Open COM2
question: Select Port: COM1 -> no
question: Select Port: COM2 -> yes
status: Opened COM2, Onyx2 brick
> Test
status: Tested OK
done: 2 commands, 0 failed
