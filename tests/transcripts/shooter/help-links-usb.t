# The help's tower links when a USB tower is found: find a tower, set its range, test the
# brick, each opening its success topic and writing its section into the log. The bodies of
# these topics are shown by help-links.t, brick-off.t and com3-finds-the-tower.t.
settings: [PORTS] USB=
settings: [PORTS] Serial=
settings: [DEBUG] LOGFILE=@DIR@/shooter.log
scenario: tests.sim
hide: "[help]   "
exit: 1
--- transcript
> Answer yes
> Test
status: invalid hBrick
question: Diagnostics: Status: invalid hBrick.\r\nUse Trouble Shooter? -> yes
[help] opened shooter.hlp
[help] topic IR_Transmitter_not_found
> Help 2001
[help] topic Found_working_IR_Transmitter
> Help 2006 2
[help] topic IR_Transmitter_range_set_ok
> Help 2003
[help] topic Onyx_ok
> Help 2000
[help] closed
done: 6 commands, 1 failed
--- file shooter.log
Marl 2.0 Diagnostic Trouble Shooter
	Date: 	@ANY@
	Time: 	@ANY@

Computer: @ANY@
User name: @ANY@
Processor Type: @ANY@
@ANY@
	Diagnosing Error failed:
		Error (0xe0050401) from Tessel driver: invalid hBrick

Get Tower Type:
	Get port name failed:
		Error (0xe0050401) from Tessel driver: invalid hBrick

Find Tower:
	Find port ok
	Create port KIVOTOWER1 ok
	Set brick type ok
	Port status ok

Get Tower Type:
	Get port name ok
	Port 3 is KIVOTOWER1
	Find tower ok

Set USB Range:
	Set range ok

Test Onyx:
	Get brick status ok
	Execute ok
	Onyx ok

Trouble Shooter closed
	Time: 	@ANY@

