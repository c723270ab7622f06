# A Rover lists the tasks of slot one and uploads only them, each byte for byte: its tables,
# its program memory and its free memory all count bytes.
scenario: rover.sim
--- transcript
status: Opened \\.\COM1, Rover brick
> Source BIN
> Editor tobj 1 5 program\ntask 0\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\nend\ntask 2\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\nend\nsub 1\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 13\nend\n
> Download
status: 
status: Downloading
status: Downloading: 88% done
status: Downloaded ok (0 mS)
> Info
status: Active PBrick information:\r\n\tVersion (ROM.firmware): 0301.0309\tTx power high\tPower down time: 15 minute(s)\r\n\tFree RAM: 1462 bytes\tProgram slot: 1 tasks: 1, 3, subs: 2, size: 35 bytes\r\n\r\nActive Port information:\r\n\tPort COM1 is RS232 IR\r\n\tExecute retries: 3\t\t\tDownload retries: 3\r\n\tReceive timeout: 300 mS\t\tInter-character timeout: 50 mS\r\n\tExecute block size: 64\t\tDownload block size: 32\r\n\tFirmware block size: 128\r\n\r\nSystem information:\r\n\tCOM ports: COM1(h), \r\n\tUSB ports:\t\r\n\tRecognised PBrick types: Helmsman, Onyx, Rover, Onyx2, MiniRover\r\n\tTranslation source types: Script, Opal, RAW, BIN, Firmware\r\n\tTranslation target types: BIN, CSV\r\n\r\nGeneral information for Rover (simulated):\r\n\tProgram slots: 1\r\n\tMaximum programmable memory: 1500\r\n\tTasks: 6\r\n\tUser subroutines: 3\r\n\tMaximum subroutine nesting: 1\r\n\tGlobal variables: 16\r\n\tLocal variables (per task): 0\r\n\tOutputs: 3\t\t\tInputs: 3\r\n\tGlobal timers: 1\r\n\tGlobal counters: 0\r\n\tMaximum events: 8\r\n\tMaximum semaphores: 0\r\n
> Upload
status: Ok
> Print editor
editor: task,0,12,1,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04\r\ntask,2,12,1,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04\r\n
> Brick Rover
> Source BIN
> Editor tobj 1 5 program\ntask 0\ncmd 20 01\ncmd 20 02\nend\ntask 1\ncmd 20 03\nend\n
> Download
status: 
status: Downloading
status: Downloaded ok (0 mS)
> Upload
status: Ok
> Print editor
editor: task,0,4,1,0x20,0x01,0x20,0x02\r\ntask,1,2,1,0x20,0x03\r\n
question: Tessel Test Client: Save changes to Untitled? -> no
done: 12 commands, 0 failed
