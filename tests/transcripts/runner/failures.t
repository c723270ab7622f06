# What makes a command fail: a failure in the status box, an Expect that does not hold, a
# disabled control, Help without a help window. The run goes on after each.
settings: [PORTS] USB=
settings: [PORTS] Serial=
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
question: Tessel Test Client: Save changes to Untitled? -> no
done: 6 commands, 4 failed
