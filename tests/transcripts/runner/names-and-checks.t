# Command names are matched without regard to case; escapes in texts stand for their
# characters; Expect holds quietly.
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
question: Tessel Test Client: Save changes to Untitled? -> no
done: 8 commands, 0 failed
