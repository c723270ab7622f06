# A brick that runs "boot rom" but then does not say it is alive, before the firmware download:
# "No brick".
settings: [PATHS] DLL=@BIN@/hostile/
env: HARBOR_HOSTILE=silent-after-boot
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Download Firmware
status: 
status: No brick
done: 1 commands, 1 failed
