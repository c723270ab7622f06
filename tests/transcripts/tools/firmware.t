# The sample image downloads and the version changes; the Brick list follows the detected
# model. A corrupted image fails with its code, and the Trouble Shooter takes a bad checksum
# for a download interrupted. (The progress lines of the firmware download are left out:
# faults/firmware-silent-after.t shows them.)
settings: [PORTS] USB=
scenario: link-time = 0
scenario: [brick b1]
scenario: version = 0301.0200
scenario: [port COM1]
scenario: brick = b1
hide: "status: Downloading: "
exit: 1
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Info
status: Active PBrick information:\r\n\tVersion (ROM.firmware): 0301.0200\tTx power high\tPower down time: 15 minute(s)\r\n\tFree RAM: 5960 bytes\tProgram slot: 1 \r\n\r\nActive Port information:\r\n\tPort COM1 is RS232 IR\r\n\tExecute retries: 3\t\t\tDownload retries: 3\r\n\tReceive timeout: 300 mS\t\tInter-character timeout: 50 mS\r\n\tExecute block size: 64\t\tDownload block size: 32\r\n\tFirmware block size: 128\r\n\r\nSystem information:\r\n\tCOM ports: COM1(h), \r\n\tUSB ports:\t\r\n\tRecognised PBrick types: Helmsman, Onyx, Rover, Onyx2, MiniRover\r\n\tTranslation source types: Script, Opal, RAW, BIN, Firmware\r\n\tTranslation target types: BIN, CSV\r\n\r\nGeneral information for Onyx2 (simulated):\r\n\tProgram slots: 5\r\n\tMaximum programmable memory: 6000\r\n\tTasks: 10\r\n\tUser subroutines: 8\r\n\tMaximum subroutine nesting: 1\r\n\tGlobal variables: 32\r\n\tLocal variables (per task): 16\r\n\tOutputs: 3\t\t\tInputs: 3\r\n\tGlobal timers: 4\r\n\tGlobal counters: 3\r\n\tMaximum events: 16\r\n\tMaximum semaphores: 4\r\n
> Brick Rover
> New Firmware Onyx2firm.kvo
status: 
status: Downloading
status: Downloaded firmware ok (0 ms)
> Info
status: Active PBrick information:\r\n\tVersion (ROM.firmware): 0301.0309\tTx power high\tPower down time: 15 minute(s)\r\n\tFree RAM: 5960 bytes\tProgram slot: 1 \r\n\r\nActive Port information:\r\n\tPort COM1 is RS232 IR\r\n\tExecute retries: 3\t\t\tDownload retries: 3\r\n\tReceive timeout: 300 mS\t\tInter-character timeout: 50 mS\r\n\tExecute block size: 64\t\tDownload block size: 32\r\n\tFirmware block size: 128\r\n\r\nSystem information:\r\n\tCOM ports: COM1(h), \r\n\tUSB ports:\t\r\n\tRecognised PBrick types: Helmsman, Onyx, Rover, Onyx2, MiniRover\r\n\tTranslation source types: Script, Opal, RAW, BIN, Firmware\r\n\tTranslation target types: BIN, CSV\r\n\r\nGeneral information for Onyx2 (simulated):\r\n\tProgram slots: 5\r\n\tMaximum programmable memory: 6000\r\n\tTasks: 10\r\n\tUser subroutines: 8\r\n\tMaximum subroutine nesting: 1\r\n\tGlobal variables: 32\r\n\tLocal variables (per task): 16\r\n\tOutputs: 3\t\t\tInputs: 3\r\n\tGlobal timers: 4\r\n\tGlobal counters: 3\r\n\tMaximum events: 16\r\n\tMaximum semaphores: 4\r\n
> Test
status: Tested OK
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
done: 8 commands, 1 failed
