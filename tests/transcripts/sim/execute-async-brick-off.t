# When the brick does not answer, an execution in the background hands the failure to the
# callback.
scenario: link-time = 0
scenario: [brick b]
scenario: alive = no
scenario: [port KIVOTOWER1]
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, no brick detected
> Editor sound 4
> Execute Async
status: 
status: Error (0xe0050402) from Tessel driver: PBrick not alive
question: Diagnostics: Error (0xe0050402) from Tessel driver: PBrick not alive.\r\nUse Trouble Shooter? -> no
question: Tessel Test Client: Save changes to Untitled? -> no
done: 2 commands, 1 failed
