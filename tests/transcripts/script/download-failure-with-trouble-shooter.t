# A download that fails after its command returned can still be taken to the Trouble Shooter:
# the download no longer counts as running while its failure is being shown, so the help
# opens at once and can be driven and closed.
scenario: flaky-link.sim
args: --timeout 5000 @BIN@/samples/music.onyx2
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
[help]   The brick does not answer
[help]   The tower works, but the brick did not reply to it.
[help]   - Switch the brick on. Its display should show a figure or a clock.
[help]   - Point the brick's infrared window at the tower, 10 to 30 cm away, with nothing in between.
[help]   - Strong sunlight or fluorescent lamps can blind the infrared link: shade the brick and tower.
[help]   - Check the batteries: the brick may switch itself off when they are weak.
[help]   - A USB tower on short range may not reach: set medium range [help 2006 2] or set long range [help 2006 3].
[help]   Test the brick [help 2003] (it beeps when all is well) - Close [help 2000]
> Help 2000
[help] closed
done: 3 commands, 1 failed
