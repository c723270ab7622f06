# A brick whose type cannot be read: Info says so.
settings: [PATHS] DLL=@BIN@/hostile/
env: HARBOR_HOSTILE=type-unreadable
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Info
status: Failed to get brick type
done: 1 commands, 1 failed
