# Info and Upload show exactly the downloaded tasks and subroutines: tasks 1 and 3 (object
# tasks 0 and 2) of 12 and 140 bytes, subroutine 2 (object sub 1) of 11 bytes, which the
# brick closes with one more. A task over 128 bytes is read in two commands and still gives
# one list. (An empty slot uploads as an empty editor: script/execute-a-program.t.)
settings: [PORTS] USB=
scenario: link-time = 0
scenario: [brick b1]
scenario: [port COM1]
scenario: brick = b1
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Source BIN
> Editor tobj 1 6 program\ntask 0\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\nend\ntask 2\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\nend\nsub 1\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 20 04\ncmd 13\nend\n
> Download
status: 
status: Downloading
status: Downloading: 19% done
status: Downloading: 39% done
status: Downloading: 58% done
status: Downloading: 78% done
status: Downloading: 97% done
status: Downloaded ok (0 mS)
> Info
status: Active PBrick information:\r\n\tVersion (ROM.firmware): 0301.0309\tTx power high\tPower down time: 15 minute(s)\r\n\tFree RAM: 5797 bytes\tProgram slot: 1 tasks: 1, 3, subs: 2, size: 163 bytes\r\n\r\nActive Port information:\r\n\tPort COM1 is RS232 IR\r\n\tExecute retries: 3\t\t\tDownload retries: 3\r\n\tReceive timeout: 300 mS\t\tInter-character timeout: 50 mS\r\n\tExecute block size: 64\t\tDownload block size: 32\r\n\tFirmware block size: 128\r\n\r\nSystem information:\r\n\tCOM ports: COM1(h), \r\n\tUSB ports:\t\r\n\tRecognised PBrick types: Helmsman, Onyx, Rover, Onyx2, MiniRover\r\n\tTranslation source types: Script, Opal, RAW, BIN, Firmware\r\n\tTranslation target types: BIN, CSV\r\n\r\nGeneral information for Onyx2 (simulated):\r\n\tProgram slots: 5\r\n\tMaximum programmable memory: 6000\r\n\tTasks: 10\r\n\tUser subroutines: 8\r\n\tMaximum subroutine nesting: 1\r\n\tGlobal variables: 32\r\n\tLocal variables (per task): 16\r\n\tOutputs: 3\t\t\tInputs: 3\r\n\tGlobal timers: 4\r\n\tGlobal counters: 3\r\n\tMaximum events: 16\r\n\tMaximum semaphores: 4\r\n
> Upload
status: Ok
> Print editor
editor: task,0,12,1,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04\r\ntask,2,140,1,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04\r\nsub,1,11,0,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x20,0x04,0x13\r\n
question: Tessel Test Client: Save changes to Untitled? -> no
done: 6 commands, 0 failed
