# Reception shows each message the brick sends, with a beep, until it is switched off. The
# messages may come while a command is still being read, so the commands are not echoed.
settings: [PORTS] USB=
args: --quiet
scenario: link-time = 0
scenario: [brick b1]
scenario: messages = 3, 7, 9
scenario: [port COM1]
scenario: brick = b1
--- commands
Receive on
Wait Status Received PBMessage: 9
Receive off
--- transcript
status: Opened \\.\COM1, Onyx2 brick
status: Received PBMessage: 3
beep
status: Received PBMessage: 7
beep
status: Received PBMessage: 9
beep
done: 3 commands, 0 failed
