# A library that refuses a download outright: its error is shown and the Trouble Shooter
# offered, for a program and for the firmware.
settings: [PATHS] DLL=@BIN@/hostile/
env: HARBOR_HOSTILE=download-refused
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Editor program p { main { sound 4 } }
> Download
status: 
status: Downloading
status: Error (0xe0050c41) from Tessel tsl: failed to link to Tessel.dll
question: Diagnostics: Error (0xe0050c41) from Tessel tsl: failed to link to Tessel.dll.\r\nUse Trouble Shooter? -> no
> Download Firmware
status: 
status: Downloading
status: Error (0xe0050c41) from Tessel tsl: failed to link to Tessel.dll
question: Diagnostics: Error (0xe0050c41) from Tessel tsl: failed to link to Tessel.dll.\r\nUse Trouble Shooter? -> no
question: Tessel Test Client: Save changes to Untitled? -> no
done: 3 commands, 2 failed
