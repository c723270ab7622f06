# A library that gives no handle: Open shows "Create failed" and offers no Trouble Shooter.
settings: [PATHS] DLL=@BIN@/hostile/
env: HARBOR_HOSTILE=create-fails
exit: 1
--- transcript
> Open
status: Create failed
done: 1 commands, 1 failed
