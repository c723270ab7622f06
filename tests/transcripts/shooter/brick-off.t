# A brick that does not answer: its status is turned into the driver's error before the
# diagnosis. Help follows only the links of the topic shown: a command link or a topic link it
# does not have is refused and the command fails, a link it has is followed. A test of the
# brick from the help fails again; the end of the input closes the help.
settings: [DEBUG] LOGFILE=@DIR@/shooter.log
scenario: brick-off.sim
hide-again: "[help]   "
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, no brick detected
> Answer yes
> Test
status: brick does not answer
question: Diagnostics: Status: brick does not answer.\r\nUse Trouble Shooter? -> yes
[help] opened shooter.hlp
[help] topic Onyx_not_alive
[help]   The brick does not answer
[help]   The tower works, but the brick did not reply to it.
[help]   - Switch the brick on. Its display should show a figure or a clock.
[help]   - Point the brick's infrared window at the tower, 10 to 30 cm away, with nothing in between.
[help]   - Strong sunlight or fluorescent lamps can blind the infrared link: shade the brick and tower.
[help]   - Check the batteries: the brick may switch itself off when they are weak.
[help]   - A USB tower on short range may not reach: set medium range [help 2006 2] or set long range [help 2006 3].
[help]   Test the brick [help 2003] (it beeps when all is well) - Close [help 2000]
> Help 2006 4
refused: the topic shown has no link [help 2006 4]
> Help Topic Onyx_ok
refused: the topic shown has no link [topic Onyx_ok]
> Help 2006 2
[help] topic IR_Transmitter_range_set_ok
[help]   The range is set
[help]   The USB tower accepted the new range. Place the brick within reach and test the brick [help 2003].
[help]   Close [help 2000]
> Help 2003
[help] topic Onyx_not_alive
[help] closed
done: 6 commands, 3 failed
--- file shooter.log
Marl 2.0 Diagnostic Trouble Shooter
	Date: 	@ANY@
	Time: 	@ANY@

Computer: @ANY@
User name: @ANY@
Processor Type: @ANY@
@ANY@
	Diagnosing Error failed:
		Error (0xe0050402) from Tessel driver: PBrick not alive

Get Tower Type:
	Get port name ok
	Port 3 is KIVOTOWER1

Set USB Range:
	Set range ok

Test Onyx:
	Get brick status failed:
		Error (0xe0050402) from Tessel driver: PBrick not alive
	Onyx failed:
		Error (0xe0050402) from Tessel driver: PBrick not alive

Trouble Shooter closed
	Time: 	@ANY@

