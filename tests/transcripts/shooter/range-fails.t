# A USB tower that cannot switch to long range: found again from the help, it refuses the
# long range once more, and the log shows both tests.
settings: [PORTS] Serial=
settings: [DEBUG] LOGFILE=@DIR@/shooter.log
scenario: short-range.sim
hide-again: "[help]   "
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Answer yes
> Long
status: Error (0xe0050413) from Tessel driver: failed to set USB port to long range
question: Diagnostics: Error (0xe0050413) from Tessel driver: failed to set USB port to long range.\r\nUse Trouble Shooter? -> yes
[help] opened shooter.hlp
[help] topic Failed_to_set_IR_Transmitter_to_long_range
[help]   The tower could not be set to long range
[help]   The USB tower refused the range setting. Some towers offer short and medium range only.
[help]   - Set medium range [help 2006 2] and move the brick closer to the tower.
[help]   - Set short range [help 2006 1] for work on the desk.
[help]   - If no range can be set, unplug the tower and plug it in again, then find the USB tower [help 2008].
[help]   Close [help 2000]
> Help 2008
[help] topic Found_working_IR_Transmitter
[help]   A working tower was found
[help]   The tower answers, and the client's port now uses it. The log shows which port it is.
[help]   - Put the brick in front of the tower and test the brick [help 2003].
[help]   - For a USB tower you can choose its range: short [help 2006 1], medium [help 2006 2], long [help 2006 3].
[help]   Close the Trouble Shooter [help 2000] and try the operation again.
> Help 2006 3
[help] topic Failed_to_set_IR_Transmitter_to_long_range
> Help 2000
[help] closed
done: 5 commands, 1 failed
--- file shooter.log
Marl 2.0 Diagnostic Trouble Shooter
	Date: 	@ANY@
	Time: 	@ANY@

Computer: @ANY@
User name: @ANY@
Processor Type: @ANY@
@ANY@
	Diagnosing Error failed:
		Error (0xe0050413) from Tessel driver: failed to set USB port to long range

Get Tower Type:
	Get port name ok
	Port 3 is KIVOTOWER1

Find USB Tower:
	Enum USB ports ok
	Create port KIVOTOWER1 ok
	Set brick type ok
	Port status ok

Set USB Range:
	Set range failed:
		Error (0xe0050413) from Tessel driver: failed to set USB port to long range

Trouble Shooter closed
	Time: 	@ANY@

