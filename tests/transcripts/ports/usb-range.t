# A USB tower opens first; its range buttons follow the tower (the simulator starts on medium).
settings: [PORTS] Serial=COM1
scenario: link-time = 0
scenario: [brick b1]
scenario: [port COM1]
scenario: brick = b1
scenario: [port KIVOTOWER1]
scenario: brick = b1
scenario: long-range = yes
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Long
status: Long range
> Short
status: Short range
> Medium
status: Medium range
> Statistics
status: Statistics: sim 4 packets, 0 retries, 0 errors
done: 4 commands, 0 failed
