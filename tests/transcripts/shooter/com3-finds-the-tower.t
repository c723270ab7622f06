# With no port open, Test offers the Trouble Shooter; the help's link "test COM3" finds the
# serial tower there and opens it, and closing the help ends the run. The log has the system
# report, each step with its result, and the closing time.
settings: [PORTS] USB=
settings: [DEBUG] LOGFILE=@DIR@/shooter.log
scenario: link-time = 0
scenario: [brick onyx2]
scenario: [port COM1]
scenario: brick = onyx2
scenario: [port COM3]
scenario: brick = onyx2
exit: 1
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Answer yes
> Close
status: Closed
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
> Help 2004 3
[help] topic Found_working_IR_Transmitter
[help]   A working tower was found
[help]   The tower answers, and the client's port now uses it. The log shows which port it is.
[help]   - Put the brick in front of the tower and test the brick [help 2003].
[help]   - For a USB tower you can choose its range: short [help 2006 1], medium [help 2006 2], long [help 2006 3].
[help]   Close the Trouble Shooter [help 2000] and try the operation again.
> Help 2000
[help] closed
> Test
status: Tested OK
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

Test serial tower:
	Test COM port COM3: ok
	Create port COM3 ok
	Set brick type ok
	Port status ok

Trouble Shooter closed
	Time: 	@ANY@

