# The help's tower links when a USB tower is found: find a tower, set its range, test the
# brick, each opening its success topic and writing its section into the log.
settings: [PORTS] USB=
settings: [PORTS] Serial=
settings: [DEBUG] LOGFILE=@DIR@/shooter.log
scenario: tests.sim
exit: 1
--- transcript
> Answer yes
> Test
status: invalid hBrick
question: Diagnostics: Status: invalid hBrick.\r\nUse Trouble Shooter? -> yes
[help] opened shooter.hlp
[help] topic IR_Transmitter_not_found
[help]   No infrared tower was found
[help]   The port the client was using gives no valid connection to a tower: either no port is open, or the port that was open has gone away.
[help]   - Check that the tower's cable is plugged in firmly at both ends.
[help]   - A serial tower needs a battery: its green light should flash when the client sends.
[help]   - A USB tower should light up when it is plugged in. Try another USB socket, directly on the computer rather than through a hub.
[help]   Then let the client look for the tower again:
[help]   - Find a tower on any port [help 2001]
[help]   - Find a USB tower [help 2008]
[help]   - Find a working COM port [help 2007] for a serial tower
[help]   Close the Trouble Shooter [help 2000]
> Help 2001
[help] topic Found_working_IR_Transmitter
[help]   A working tower was found
[help]   The tower answers, and the client's port now uses it. The log shows which port it is.
[help]   - Put the brick in front of the tower and test the brick [help 2003].
[help]   - For a USB tower you can choose its range: short [help 2006 1], medium [help 2006 2], long [help 2006 3].
[help]   Close the Trouble Shooter [help 2000] and try the operation again.
> Help 2006 2
[help] topic IR_Transmitter_range_set_ok
[help]   The range is set
[help]   The USB tower accepted the new range. Place the brick within reach and test the brick [help 2003].
[help]   Close [help 2000]
> Help 2003
[help] topic Onyx_ok
[help]   The brick is working
[help]   The brick answered and played its sound: tower, link and brick all work.
[help]   If an operation still fails, look at the program itself, or at the conditions of a download [topic Download_interrupted].
[help]   Close the Trouble Shooter [help 2000]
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

