# A download that fails after its command returned can still be taken to the Trouble Shooter:
# the download no longer counts as running while its failure is being shown, so the help
# opens at once and can be driven and closed.
scenario: flaky-link.sim
args: --timeout 5000 @BIN@/samples/music.onyx2
hide: "[help]   "
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, no brick detected
title: Tessel Test Client - music.onyx2
> Answer yes
> Download
status: 
status: Downloading
status: Error (0xe1000204) from Wisp: Retry count exceeded
question: Diagnostics: Error (0xe1000204) from Wisp: Retry count exceeded.\r\nUse Trouble Shooter? -> yes
[help] opened shooter.hlp
[help] topic Onyx_not_alive
> Help 2000
[help] closed
done: 3 commands, 1 failed
