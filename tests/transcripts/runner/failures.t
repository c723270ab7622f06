# What makes a command fail: a failure in the status box, an Expect that does not hold, a
# disabled control, Help without a help window. The run goes on after each. While the help is
# open the commands go on; Help follows its links, Help 2000 closes it. (Topic bodies are
# shown in full by the shooter/ transcripts.)
settings: [PORTS] USB=
settings: [PORTS] Serial=
scenario: link-time = 0
scenario: [brick onyx2]
scenario: [port COM1]
scenario: tower = no
hide: "[help]   "
exit: 1
--- transcript
> Statistics
status: Port not open
> Editor abc
> Expect Editor abd
expect: editor is "abc"
> Expect Title Tessel Test Client
> Short
refused: Short is disabled
> Help 2002
refused: no help is open
> Answer yes
> Open
status: Error (0xe0050c52) from Tessel tsl: no more items found
question: Diagnostics: Error (0xe0050c52) from Tessel tsl: no more items found.\r\nUse Trouble Shooter? -> yes
[help] opened shooter.hlp
[help] topic IR_Transmitter_or_cable_not_connected
> Help 2002
[help] topic IR_Transmitter_or_cable_not_connected
> Help 2000
[help] closed
> Editor after
> Expect Editor after
question: Tessel Test Client: Save changes to Untitled? -> no
done: 12 commands, 5 failed
