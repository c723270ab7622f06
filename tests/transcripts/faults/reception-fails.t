# A failure the reception callback reports is shown as a bad message, no offer. It comes from
# the library's thread while reception is switched on or just after: the commands are not
# echoed, so the transcript does not depend on which.
settings: [PATHS] DLL=@BIN@/hostile/
env: HARBOR_HOSTILE=reception-fails
args: --quiet
exit: 1
--- commands
Receive on
Wait Status Received bad PBMessage, error: 0xe0050c41
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
status: Received bad PBMessage, error: 0xe0050c41
done: 2 commands, 1 failed
