# A serial tower that does not work: testing it again from the help fails the same way, and
# the log shows the port status and the tower's failure.
settings: [PORTS] USB=
settings: [DEBUG] LOGFILE=@DIR@/shooter.log
scenario: tower-dead.sim
hide-again: "[help]   "
exit: 1
--- transcript
status: Opened \\.\COM1, no brick detected
> Answer yes
> Test
status: tower does not answer
question: Diagnostics: Status: tower does not answer.\r\nUse Trouble Shooter? -> yes
[help] opened shooter.hlp
[help] topic IR_Transmitter_not_working
[help]   The tower does not work
[help]   The tower is connected but does not respond as a working tower should.
[help]   - Serial tower: a weak battery is the usual cause. Fit a fresh 9 V battery.
[help]   - Make sure nothing else is using the port: close other programs that talk to bricks, modems or serial devices.
[help]   - Unplug the tower and plug it in again, then test the tower [help 2002].
[help]   - If it still fails, look for the tower on another port [help 2001].
[help]   Close the Trouble Shooter [help 2000]
> Help 2002
[help] topic IR_Transmitter_not_working
> Help 2000
[help] closed
done: 4 commands, 1 failed
--- file shooter.log
Marl 2.0 Diagnostic Trouble Shooter
	Date: 	@ANY@
	Time: 	@ANY@

Computer: @ANY@
User name: @ANY@
Processor Type: @ANY@
@ANY@
	Diagnosing Error failed:
		Error (0xe005040b) from Tessel driver: tower not alive

Get Tower Type:
	Get port name ok
	Port 1 is COM1

Test Tower:
	Port status failed:
		Error (0xe005040b) from Tessel driver: tower not alive
	Tower failed:
		Error (0xe005040b) from Tessel driver: tower not alive

Trouble Shooter closed
	Time: 	@ANY@

