# About shows two lines and changes nothing.
settings: [PORTS] USB=
scenario: tests.sim
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor kept
> About
message: Tessel Test Client: Test application for Kivo tessel system.\nHarbor 0.1.0, a test client for the Tessel brick library.
> Print editor
editor: kept
question: Tessel Test Client: Save changes to Untitled? -> no
done: 3 commands, 0 failed
