# The serial tower is not on COM1: Test offers the Trouble Shooter, and the help's link
# "test COM3" finds the tower there and opens it, and closing the help ends the run. The log has the system
# report, each step with its result, and the closing time. (The bodies of its topics are
# shown by no-more-items-on-usb.t and range-fails.t.)
settings: [PORTS] USB=
settings: [DEBUG] LOGFILE=@DIR@/shooter.log
scenario: link-time = 0
scenario: [brick onyx2]
scenario: [port COM1]
scenario: tower = no
scenario: [port COM3]
scenario: brick = onyx2
hide: "[help]   "
exit: 1
--- transcript
status: Opened \\.\COM1, no brick detected
> Answer yes
> Test
status: no tower on this port
question: Diagnostics: Status: no tower on this port.\r\nUse Trouble Shooter? -> yes
[help] opened shooter.hlp
[help] topic IR_Transmitter_or_cable_not_connected
> Help 2004 3
[help] topic Found_working_IR_Transmitter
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

