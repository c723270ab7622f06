# The command line's file is loaded with its bytes and the title names it after the last
# separator; with AUTODOWNLOAD it is downloaded at once.
settings: [OPTIONS] AUTODOWNLOAD=TRUE
scenario: tests.sim
args: @DIR@/robot.onyx2
--- input robot.onyx2
program P {\r\n  main {\r\n    sound 4\r\n  }\r\n}\r\n
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
title: Tessel Test Client - robot.onyx2
status: 
status: Downloading
status: Downloaded ok (0 mS)
> Print editor
editor: program P {\r\n  main {\r\n    sound 4\r\n  }\r\n}\r\n
> Print file
file: @DIR@/robot.onyx2
done: 2 commands, 0 failed
