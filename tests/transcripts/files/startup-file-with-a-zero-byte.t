# The start-up file is refused like any other file with a zero byte, and the start-up
# counts as a failed command.
args: @DIR@/zero.onyx2
--- input zero.onyx2
sound 1\0sound 2
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
status: Could not open @DIR@/zero.onyx2: a zero byte at offset 7
> Print file
file: 
done: 1 commands, 0 failed
