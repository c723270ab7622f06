# While the help is open the commands go on; Help follows its links, Help 2000 closes it.
# The end of the input closes a help still open.
settings: [PORTS] USB=
settings: [PORTS] Serial=
scenario: link-time = 0
scenario: [brick onyx2]
scenario: [port COM1]
scenario: tower = no
exit: 1
--- transcript
> Answer yes
> Open
status: Error (0xe0050c52) from Tessel tsl: no more items found
question: Diagnostics: Error (0xe0050c52) from Tessel tsl: no more items found.\r\nUse Trouble Shooter? -> yes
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
> Help 2002
[help] topic IR_Transmitter_or_cable_not_connected
[help]   The tower or its cable is not connected
[help]   No tower answered. Either a port opened but nothing answered on it, or no port with a tower could be found at all: this is also where a search for a free COM port ends when none of the computer's COM ports can be used. The tower is missing, its cable is loose, or it is connected to a different port than the one the client tried.
[help]   - Follow the cable from the tower to the computer and push both plugs home.
[help]   - A serial tower: note the COM port number printed next to the socket and test that port: COM1 [help 2004 1], COM2 [help 2004 2], COM3 [help 2004 3], COM4 [help 2004 4]. If the computer has no COM port of that number, or no tower answers on it, this page is shown again.
[help]   - Replace the serial tower's battery if its light stays dark.
[help]   - A USB tower: unplug it, wait five seconds, plug it in again, then find the USB tower [help 2008].
[help]   If the tower is a USB tower, tell the Trouble Shooter so [help 3001 3]; for a serial tower choose serial [help 3001 1]. Choosing shows nothing new; it decides what the next test does: for a USB tower, "find a tower" first looks for a lost USB tower, and a search that finds no port leads to the page about installing the USB tower; for a serial tower such a search leads back to this page.
[help]   Test the tower again [help 2002] - Close [help 2000]
> Help 2000
[help] closed
> Editor after
> Expect Editor after
> Answer yes
> Open
status: Error (0xe0050c52) from Tessel tsl: no more items found
question: Diagnostics: Error (0xe0050c52) from Tessel tsl: no more items found.\r\nUse Trouble Shooter? -> yes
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
[help] closed
question: Tessel Test Client: Save changes to Untitled? -> no
done: 8 commands, 2 failed
