# The session log holds the session of the transcript, each line with its time (0 with
# --fixed-time) after a header; the Trouble Shooter's run, outcome and topic are entries.
scenario: brick-off.sim
args: --session-log @DIR@/session.log
hide: "[help]   "
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, no brick detected
> Answer yes
> Test
status: brick does not answer
question: Diagnostics: Status: brick does not answer.\r\nUse Trouble Shooter? -> yes
[help] opened shooter.hlp
[help] topic Onyx_not_alive
> Help 2000
[help] closed
> About
message: Tessel Test Client: Test application for Kivo tessel system.\nHarbor 0.1.0, a test client for the Tessel brick library.
> Close
status: Closed
done: 5 commands, 1 failed
--- file session.log
Harbor session log
Harbor: 0.1.0
Library: @BIN@/Tessel.dll
Port: none
Settings: @HOME@/harbor.ini
System: @OS@
Entries: 14 kept, 0 older dropped

     0.000  status: Opened \\\\.\\KIVOTOWER1, no brick detected
     0.000  > Answer yes
     0.000  > Test
     0.000  status: brick does not answer
     0.000  question: Diagnostics: Status: brick does not answer.\\r\\nUse Trouble Shooter? -> yes
     0.000  trouble shooter: started for "Error (0xe0050402) from Tessel driver: PBrick not alive"
     0.000  trouble shooter: outcome 1004, topic Onyx_not_alive
     0.000  help topic: Onyx_not_alive
     0.000  > Help 2000
     0.000  trouble shooter: ended
     0.000  > About
     0.000  message: Tessel Test Client: Test application for Kivo tessel system.\\nHarbor 0.1.0, a test client for the Tessel brick library.
     0.000  > Close
     0.000  status: Closed

