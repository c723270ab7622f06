# No to the question: the diagnosis does not run and the log of an earlier run stays.
settings: [PORTS] USB=
settings: [PORTS] Serial=
settings: [DEBUG] LOGFILE=@DIR@/shooter.log
exit: 1
--- input shooter.log
an earlier run
--- transcript
> Test
status: invalid hBrick
question: Diagnostics: Status: invalid hBrick.\r\nUse Trouble Shooter? -> no
done: 1 commands, 1 failed
--- file shooter.log
an earlier run
