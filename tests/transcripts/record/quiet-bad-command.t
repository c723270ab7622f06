# The log is written at exit whatever the exit status, here a run stopped by an unknown
# command; commands are entries though --quiet does not echo them.
args: --quiet --script @DIR@/commands --session-log @DIR@/session.log
exit: 2
--- input commands
Test
Save As @DIR@/a.onyx2
Frobnicate
Test
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
status: Tested OK
save file: @DIR@/a.onyx2
title: Tessel Test Client - a.onyx2
done: 2 commands, 0 failed
--- stderr
harbor: unknown command "Frobnicate" (line 3)
--- file session.log
Harbor session log
Harbor: 0.1.0
Library: @BIN@/Tessel.dll
Port: \\\\.\\KIVOTOWER1, Onyx2 brick
Settings: @HOME@/harbor.ini
System: @OS@
Entries: 6 kept, 0 older dropped

     0.000  status: Opened \\\\.\\KIVOTOWER1, Onyx2 brick
     0.000  > Test
     0.000  status: Tested OK
     0.000  > Save As @DIR@/a.onyx2
     0.000  save file: @DIR@/a.onyx2
     0.000  title: Tessel Test Client - a.onyx2

