# A file opened and saved unedited is written back byte for byte, CR LF and all.
args: @DIR@/mixed.onyx2
--- input mixed.onyx2
program A {\r\n main { sound 1 }\n}\r\r\n
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
title: Tessel Test Client - mixed.onyx2
> Save
done: 1 commands, 0 failed
--- file mixed.onyx2
program A {\r
 main { sound 1 }
}\r\r

