# The serial tower is not on COM1: Test offers the Trouble Shooter, and the help's link
# "test COM3" finds the tower there and opens it, and closing the help ends the run. The log has the system
# report, each step with its result, and the closing time.
settings: [PORTS] USB=
settings: [DEBUG] LOGFILE=@DIR@/shooter.log
scenario: link-time = 0
scenario: [brick onyx2]
scenario: [port COM1]
scenario: tower = no
scenario: [port COM3]
scenario: brick = onyx2
exit: 1
--- transcript
status: Opened \\.\COM1, no brick detected
> Answer yes
> Test
status: no tower on this port
question: Diagnostics: Status: no tower on this port.\r\nUse Trouble Shooter? -> yes
[help] opened shooter.hlp
[help] topic IR_Transmitter_or_cable_not_connected
[help]   The tower or its cable is not connected
[help]   No tower answered. Either a port opened but nothing answered on it, or no port with a tower could be found at all: this is also where a search for a free COM port ends when none of the computer's COM ports can be used. The tower is missing, its cable is loose, or it is connected to a different port than the one the client tried.
[help]   - Follow the cable from the tower to the computer and push both plugs home.
[help]   - A serial tower: note the COM port number printed next to the socket and test that port: COM1 [help 2004 1], COM2 [help 2004 2], COM3 [help 2004 3], COM4 [help 2004 4]. If the computer has no COM port of that number, or no tower answers on it, this page is shown again.
[help]   - Replace the serial tower's battery if its light stays dark.
[help]   - A USB tower: unplug it, wait five seconds, plug it in again, then find the USB tower [help 2008].
[help]   If the tower is a USB tower, tell the Trouble Shooter so [help 3001 3]; for a serial tower choose serial [help 3001 1]. Choosing shows nothing new; it decides what the next test does: for a USB tower, "find a tower" first looks for a lost USB tower, and a search that finds no port leads to the page about installing the USB tower; for a serial tower such a search leads back to this page.
[help]   Test the tower again [help 2002] - Close [help 2000]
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
		Error (0xe0050421) from Tessel driver: IDSTATUS_RESULT_NOTOWER

Get Tower Type:
	Get port name ok
	Port 1 is COM1

Test serial tower:
	Test COM port COM3: ok
	Create port COM3 ok
	Set brick type ok
	Port status ok

Trouble Shooter closed
	Time: 	@ANY@

