# Reception shows each message the brick sends, with a beep, until it is switched off.
settings: [PORTS] USB=
scenario: link-time = 0
scenario: [brick b1]
scenario: messages = 3, 7, 9
scenario: [port COM1]
scenario: brick = b1
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Receive on
> Wait Status Received PBMessage: 9
status: Received PBMessage: 3
beep
status: Received PBMessage: 7
beep
status: Received PBMessage: 9
beep
> Receive off
done: 3 commands, 0 failed
