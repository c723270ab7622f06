# Only regular files are read: a folder (like a FIFO or a device) is refused with its name,
# before the library or the editor is given it, and the Trouble Shooter is not offered.
settings: [PATHS] FIRMWARE=
exit: 1
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Download File @DIR@
status: Could not open @DIR@: not a regular file
> New Firmware @DIR@
status: 
status: Could not open @DIR@: not a regular file
> Open... @DIR@
open file: @DIR@
status: Could not open @DIR@: not a regular file
title: Tessel Test Client - 
done: 3 commands, 3 failed
