# A brick that does not answer leaves its Info section with only the heading; a port that
# does not exist is listed with its reason. An execution in the background hands the brick's
# failure to the callback.
settings: [PORTS] USB=
scenario: link-time = 0
scenario: [brick b1]
scenario: alive = no
scenario: [port COM1]
scenario: brick = b1
scenario: [port COM2]
scenario: state = missing
exit: 1
--- transcript
status: Opened \\.\COM1, no brick detected
> Info
status: Active PBrick information:\r\n\r\nActive Port information:\r\n\tPort COM1 is RS232 IR\r\n\tExecute retries: 3\t\t\tDownload retries: 3\r\n\tReceive timeout: 300 mS\t\tInter-character timeout: 50 mS\r\n\tExecute block size: 64\t\tDownload block size: 32\r\n\tFirmware block size: 128\r\n\r\nSystem information:\r\n\tCOM ports: COM1(h), COM2(-), \r\n\tUSB ports:\t\r\n\tRecognised PBrick types: Helmsman, Onyx, Rover, Onyx2, MiniRover\r\n\tTranslation source types: Script, Opal, RAW, BIN, Firmware\r\n\tTranslation target types: BIN, CSV\r\n\r\nGeneral information for Onyx2 (simulated):\r\n\tProgram slots: 5\r\n\tMaximum programmable memory: 6000\r\n\tTasks: 10\r\n\tUser subroutines: 8\r\n\tMaximum subroutine nesting: 1\r\n\tGlobal variables: 32\r\n\tLocal variables (per task): 16\r\n\tOutputs: 3\t\t\tInputs: 3\r\n\tGlobal timers: 4\r\n\tGlobal counters: 3\r\n\tMaximum events: 16\r\n\tMaximum semaphores: 4\r\n
> Editor sound 4
> Execute Async
status: 
status: Error (0xe0050402) from Tessel driver: PBrick not alive
question: Diagnostics: Error (0xe0050402) from Tessel driver: PBrick not alive.\r\nUse Trouble Shooter? -> no
question: Tessel Test Client: Save changes to Untitled? -> no
done: 3 commands, 1 failed
