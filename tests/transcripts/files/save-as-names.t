# Save As writes exactly the name typed: no extension is added, a backslash is part of the
# name (the title still cuts there), a bare name goes to the current folder. A file opened
# and saved unedited is written back byte for byte, mixed line ends and all, and so is its copy.
settings: [PORTS] USB=
args: @DIR@/crlf.onyx2
--- input crlf.onyx2
task main\r\n{\n  sound 4\r\n}\r\r\n\t// end\r\n
--- transcript
status: Opened \\.\COM1, Onyx2 brick
title: Tessel Test Client - crlf.onyx2
> Save
> Save As @DIR@/copy.txt
save file: @DIR@/copy.txt
title: Tessel Test Client - copy.txt
> Editor text
> Save As @DIR@/noextension
save file: @DIR@/noextension
title: Tessel Test Client - noextension
> Save As @DIR@/C:\work\robot.onyx2
save file: @DIR@/C:\work\robot.onyx2
title: Tessel Test Client - robot.onyx2
> Save As bare.onyx2
save file: bare.onyx2
title: Tessel Test Client - bare.onyx2
done: 6 commands, 0 failed
--- file crlf.onyx2
task main\r
{
  sound 4\r
}\r\r
	// end\r

--- file copy.txt
task main\r
{
  sound 4\r
}\r\r
	// end\r

--- file noextension
text
--- file C:\work\robot.onyx2
text
--- file bare.onyx2
text
