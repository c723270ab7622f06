# The Long button follows the tower opened last: a second USB tower without long range leaves it
# disabled, and the first one, opened again, enables it again.
settings: [PORTS] USB=KIVOTOWER1
scenario: link-time = 0
scenario: [brick b1]
scenario: [port KIVOTOWER1]
scenario: brick = b1
scenario: long-range = yes
scenario: [port KIVOTOWER2]
scenario: brick = b1
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Answer no yes
> Open
question: Select Port: KIVOTOWER1 -> no
question: Select Port: KIVOTOWER2 -> yes
status: Opened KIVOTOWER2, Onyx2 brick
> Long
refused: Long is disabled
> Answer yes
> Open
question: Select Port: KIVOTOWER1 -> yes
status: Opened KIVOTOWER1, Onyx2 brick
> Long
status: Long range
done: 6 commands, 1 failed
