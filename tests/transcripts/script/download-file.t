# Download File translates the named file and leaves the editor alone; a broken or missing
# file is reported without clearing the status box first.
settings: [PORTS] USB=
scenario: tests.sim
exit: 1
--- input robot.onyx2
program P { main { sound 4 } }
--- input robot.opal
task 0
    sound 4
    halt
end
--- input broken.onyx2
program P { main { speed = 1 } }
--- transcript
status: Opened \\.\COM1, Onyx2 brick
> Editor not even looked at
> Download File @DIR@/robot.onyx2
status: Downloading
status: Downloaded ok (0 mS)
> Source RAW
> Download File @DIR@/robot.opal
status: Downloading
status: Downloaded ok (0 mS)
> Source Script
> Download File @DIR@/broken.onyx2
status: Error (0xe0050810) from Tessel compiler: speed
question: Diagnostics: Error (0xe0050810) from Tessel compiler: variable not declared.\r\nUse Trouble Shooter? -> no
> Download File @DIR@/missing.onyx2
status: Error (0xe0050c93) from Tessel tsl: bad source (OpenRead failed)
question: Diagnostics: Error (0xe0050c93) from Tessel tsl: bad source (OpenRead failed).\r\nUse Trouble Shooter? -> no
> Print editor
editor: not even looked at
question: Tessel Test Client: Save changes to Untitled? -> no
done: 8 commands, 2 failed
