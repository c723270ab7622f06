# About shows two lines and changes nothing.
settings: [PORTS] USB=
scenario: tests.sim
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor kept
> About
message: Tessel Test Client: Test application for Kivo tessel system.\nHarbor, a test client for the Tessel brick library.
> Print editor
editor: kept
done: 3 commands, 0 failed
