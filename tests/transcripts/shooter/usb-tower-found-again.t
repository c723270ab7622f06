# A USB tower unplugged while the brick was used: the diagnosis finds it again by itself
# and reopens it before the help shows the outcome, and the log says so.
settings: [PORTS] Serial=
settings: [DEBUG] LOGFILE=@DIR@/shooter.log
scenario: link-time = 0
scenario: [brick onyx2]
scenario: [port KIVOTOWER1]
scenario: unplug-after = 1
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Answer yes
> Editor sound 4
> Execute
status: 
status: Error (0xe0050474) from Tessel driver: Kivo USB Tower has been unplugged from this port
question: Diagnostics: Error (0xe0050474) from Tessel driver: Kivo USB Tower has been unplugged from this port.\r\nUse Trouble Shooter? -> yes
[help] opened shooter.hlp
[help] topic USB_Transmitter_unplugged
[help]   The USB tower was unplugged
[help]   The tower has been taken off the port the client was using.
[help]   - Plug it in again, in the same socket if you can.
[help]   - Wait a few seconds until the system has found it.
[help]   Find the USB tower [help 2008] - Close [help 2000]
> Help 2000
[help] closed
> Execute
status: 
status: Exec ok
question: Tessel Test Client: Save changes to Untitled? -> no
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
		Error (0xe0050474) from Tessel driver: Kivo USB Tower has been unplugged from this port

Get Tower Type:
	Get port name ok
	Port 3 is KIVOTOWER1

Find USB Tower:
	Find port ok
	Create port KIVOTOWER1 ok
	Set brick type ok
	Port status ok

Get Tower Type:
	Get port name ok
	Port 3 is KIVOTOWER1
	Find USB tower ok

Trouble Shooter closed
	Time: 	@ANY@

