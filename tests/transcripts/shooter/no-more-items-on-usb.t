# "No more items" from the port search means no serial tower on a serial port, but no USB
# tower installed once the help has set the port type to USB.
settings: [PORTS] USB=
settings: [DEBUG] LOGFILE=@DIR@/shooter.log
scenario: link-time = 0
scenario: [brick onyx2]
scenario: [port COM1]
scenario: brick = onyx2
scenario: state = in-use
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
[help] topic IR_Transmitter_or_cable_not_connected
[help]   The tower or its cable is not connected
[help]   No tower answered. Either a port opened but nothing answered on it, or no port with a tower could be found at all: this is also where a search for a free COM port ends when none of the computer's COM ports can be used. The tower is missing, its cable is loose, or it is connected to a different port than the one the client tried.
[help]   - Follow the cable from the tower to the computer and push both plugs home.
[help]   - A serial tower: note the COM port number printed next to the socket and test that port: COM1 [help 2004 1], COM2 [help 2004 2], COM3 [help 2004 3], COM4 [help 2004 4]. If the computer has no COM port of that number, or no tower answers on it, this page is shown again.
[help]   - Replace the serial tower's battery if its light stays dark.
[help]   - A USB tower: unplug it, wait five seconds, plug it in again, then find the USB tower [help 2008].
[help]   If the tower is a USB tower, tell the Trouble Shooter so [help 3001 3]; for a serial tower choose serial [help 3001 1]. Choosing shows nothing new; it decides what the next test does: for a USB tower, "find a tower" first looks for a lost USB tower, and a search that finds no port leads to the page about installing the USB tower; for a serial tower such a search leads back to this page.
[help]   Test the tower again [help 2002] - Close [help 2000]
> Help 3001 3
> Help 2008
[help] topic USB_Transmitter_not_installed
[help]   The USB tower is not installed
[help]   No USB tower could be found: it is not plugged in, or its driver was never installed.
[help]   - Plug the tower in and wait until the system has finished setting it up.
[help]   - Install the tower's driver from the brick library's set-up, then plug the tower in again.
[help]   Find the USB tower [help 2008] - Close [help 2000]
> Help 2000
[help] closed
done: 6 commands, 1 failed
