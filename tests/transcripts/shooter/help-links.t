# Each test the help offers opens its success topic when it passes, and writes its section
# into the log: find a COM port, test the tower, test the brick. (help-links-usb.t follows
# the USB tower's links.)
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
> Help 2007
[help] topic Found_working_COM_port
[help]   A working COM port was found
[help]   The client has opened a free COM port. Connect the serial tower to it if it is not there already, then test the tower [help 2002].
[help]   Close [help 2000]
> Help 2002
[help] topic IR_Transmitter_ok
[help]   The tower is working
[help]   The tower answers on the open port. If the operation still fails, the fault is between the tower and the brick.
[help]   Test the brick [help 2003] - Close [help 2000]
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

Find COM port:
	Enum COM ports ok
	Create port COM1 ok
	Set brick type ok

Test Tower:
	Port status ok
	Tower ok

Test Onyx:
	Get brick status ok
	Execute ok
	Onyx ok

Trouble Shooter closed
	Time: 	@ANY@

