# A firmware image with a bad checksum is a download interrupted.
settings: [PORTS] USB=
scenario: link-time = 0
scenario: [brick onyx2]
scenario: [port COM1]
scenario: brick = onyx2
exit: 1
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Answer yes
> New Firmware corrupt.kvo
status: 
status: Error (0xe0050415) from Tessel driver: bad firmware RAM download checksum
question: Diagnostics: Error (0xe0050415) from Tessel driver: bad firmware RAM download checksum.\r\nUse Trouble Shooter? -> yes
[help] opened shooter.hlp
[help] topic Download_interrupted
[help]   The download was interrupted
[help]   The transfer to the brick broke off part way: the brick was not ready to receive, a block arrived damaged, or the firmware image arrived with a bad checksum.
[help]   - Keep the brick still and close to the tower for the whole download.
[help]   - Shade both from bright light, and keep other infrared devices (remote controls, other towers) away.
[help]   - A USB tower: short range [help 2006 1] is often the most reliable at close distance; medium [help 2006 2] and long [help 2006 3] reach further.
[help]   - Check the brick's batteries.
[help]   Then test the tower [help 2002], test the brick [help 2003] and download again. Close [help 2000]
> Help 2000
[help] closed
done: 3 commands, 1 failed
