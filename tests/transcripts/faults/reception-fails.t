# A failure the reception callback reports is shown as a bad message, no offer.
settings: [PATHS] DLL=@BIN@/hostile/
env: HARBOR_HOSTILE=reception-fails
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Receive on
> Wait Status Received bad PBMessage, error: 0xe0050c41
status: Received bad PBMessage, error: 0xe0050c41
done: 2 commands, 1 failed
