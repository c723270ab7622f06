# Without long range that button is disabled.
scenario: link-time = 0
scenario: [brick b1]
scenario: [port KIVOTOWER1]
scenario: brick = b1
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Short
status: Short range
> Long
refused: Long is disabled
done: 2 commands, 1 failed
