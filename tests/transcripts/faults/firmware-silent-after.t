# A brick that stops answering after the firmware download: "No brick".
settings: [PATHS] DLL=@BIN@/hostile/
env: HARBOR_HOSTILE=silent-after-download
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Download Firmware
status: 
status: Downloading
status: Downloading: 33% done
status: Downloading: 66% done
status: No brick
done: 1 commands, 1 failed
