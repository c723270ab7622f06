# The command line's file is loaded with its bytes and the title names it after the last
# separator; with AUTODOWNLOAD it is downloaded at once. AUTORUN starts a downloaded program:
# main never ends, so the task byte of the first slot and task (0xC8EE) holds the running bit
# (2) beside the defined bit (1).
settings: [OPTIONS] AUTODOWNLOAD=TRUE
settings: [OPTIONS] AUTORUN=TRUE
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
> Editor program P {\n    main {\n        while (1) {\n            wait 100\n        }\n    }\n}\n
> Download
status: 
status: Downloading
status: Downloaded ok (0 mS)
> Editor get 0xC8EE,1
> Execute
status: 
status: Exec result: 3 (0x03)
question: Tessel Test Client: Save changes to robot.onyx2? -> no
done: 6 commands, 0 failed
