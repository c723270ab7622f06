# What makes a command fail: a failure in the status box, an Expect that does not hold, a
# disabled control, Help without a help window. The run goes on after each. While the help is
# open the commands go on; Help follows its links, Help 2000 closes it. (Topic bodies are
# shown in full by the shooter/ transcripts.) Command names are matched without regard to
# case; escapes in texts stand for their characters; Expect holds quietly. About shows two
# lines and changes nothing. Without an open port every brick command says so; only Validate
# works, and it reads a script whatever the Source list shows.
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
> Editor task main\r\n{\r\n}
> Expect Editor task main\r\n{\r\n}
> Brick Rover
> Source raw
> Auto Run on
> Print title
title: Tessel Test Client
> editor x
> EXPECT EDITOR x
> About
message: Tessel Test Client: Test application for Kivo tessel system.\nHarbor 0.1.0, a test client for the Tessel brick library.
> Print editor
editor: x
> Source BIN
> Editor tobj 1 6 immediate\ncmd 20 04\n
> Execute
status: Port not open
> Execute Async
status: Port not open
> Download
status: Port not open
> Download File x.onyx2
status: Port not open
> Receive on
status: Port not open
> Stress 3
status: Port not open
> Editor program P {\n    main {\n        sound 4\n    }\n}\n
> Source RAW
> Validate
status: 
status: OK
question: Tessel Test Client: Save changes to Untitled? -> no
done: 33 commands, 11 failed
