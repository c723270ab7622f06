# The brick found behind a port is named. Only ten ports are offered, and the handle open
# before goes even when none is chosen. (A port offered before with the same answer is not
# shown again.)
settings: [PORTS] USB=
settings: [PORTS] Serial=
scenario: link-time = 0
scenario: [brick unknown]
scenario: type = unknown
scenario: [brick helmsman]
scenario: type = helmsman
scenario: [brick bare]
scenario: type = onyx-no-firmware
scenario: [brick onyx]
scenario: type = onyx
scenario: [brick mini]
scenario: type = minirover
scenario: [brick rover]
scenario: type = rover
scenario: [port COM1]
scenario: brick = unknown
scenario: [port COM2]
scenario: brick = helmsman
scenario: [port COM3]
scenario: brick = bare
scenario: [port COM4]
scenario: brick = onyx
scenario: [port COM5]
scenario: brick = mini
scenario: [port COM6]
scenario: brick = rover
scenario: [port COM7]
scenario: brick = none
scenario: [port COM8]
scenario: [port COM9]
scenario: [port COM10]
scenario: [port COM11]
scenario: [port COM12]
hide-again: "question: Select Port: "
exit: 1
--- transcript
> Open COM1
question: Select Port: COM1 -> yes
status: Opened COM1, unknown brick
> Open COM2
question: Select Port: COM1 -> no
question: Select Port: COM2 -> yes
status: Opened COM2, Helmsman brick
> Open COM3
question: Select Port: COM2 -> no
question: Select Port: COM3 -> yes
status: Opened COM3, Onyx brick, no firmware
> Open COM4
question: Select Port: COM3 -> no
question: Select Port: COM4 -> yes
status: Opened COM4, Onyx brick
> Open COM5
question: Select Port: COM4 -> no
question: Select Port: COM5 -> yes
status: Opened COM5, MiniRover brick
> Open COM6
question: Select Port: COM5 -> no
question: Select Port: COM6 -> yes
status: Opened COM6, Rover brick
> Test
status: Tested OK
> Open COM7
question: Select Port: COM6 -> no
question: Select Port: COM7 -> yes
status: Opened COM7, no brick detected
> Open
question: Select Port: COM7 -> no
question: Select Port: COM8 -> no
question: Select Port: COM9 -> no
question: Select Port: COM10 -> no
status: No port selected
> Test
status: invalid hBrick
question: Diagnostics: Status: invalid hBrick.\r\nUse Trouble Shooter? -> no
done: 10 commands, 3 failed
