# Only ten ports are offered, and the handle open before goes even when none is chosen.
settings: [PORTS] USB=
settings: [PORTS] Serial=COM1
scenario: link-time = 0
scenario: [brick b1]
scenario: [port COM1]
scenario: brick = b1
scenario: [port COM2]
scenario: brick = b1
scenario: [port COM3]
scenario: brick = b1
scenario: [port COM4]
scenario: brick = b1
scenario: [port COM5]
scenario: brick = b1
scenario: [port COM6]
scenario: brick = b1
scenario: [port COM7]
scenario: brick = b1
scenario: [port COM8]
scenario: brick = b1
scenario: [port COM9]
scenario: brick = b1
scenario: [port COM10]
scenario: brick = b1
scenario: [port COM11]
scenario: brick = b1
scenario: [port COM12]
scenario: brick = b1
exit: 1
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Open
question: Select Port: COM1 -> no
question: Select Port: COM2 -> no
question: Select Port: COM3 -> no
question: Select Port: COM4 -> no
question: Select Port: COM5 -> no
question: Select Port: COM6 -> no
question: Select Port: COM7 -> no
question: Select Port: COM8 -> no
question: Select Port: COM9 -> no
question: Select Port: COM10 -> no
status: No port selected
> Test
status: invalid hBrick
question: Diagnostics: Status: invalid hBrick.\r\nUse Trouble Shooter? -> no
done: 2 commands, 2 failed
