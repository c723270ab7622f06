# A start-up that finds no brick shows it before the first command. Start-up is not a command:
# it is neither counted nor does it change the exit status.
scenario: brick-off.sim
--- transcript
status: Opened \\.\KIVOTOWER1, no brick detected
> Expect Opened \\.\KIVOTOWER1, no brick detected
done: 1 commands, 0 failed
