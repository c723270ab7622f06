# Command names are matched without regard to case; escapes in texts stand for their
# characters; Expect holds quietly. About shows two lines and changes nothing.
settings: [PORTS] USB=
settings: [PORTS] Serial=
--- transcript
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
question: Tessel Test Client: Save changes to Untitled? -> no
done: 10 commands, 0 failed
