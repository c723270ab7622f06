# A command line's file that is not there is forgotten and not downloaded.
settings: [OPTIONS] AUTODOWNLOAD=TRUE
scenario: tests.sim
args: @DIR@/gone.onyx2
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Print editor
editor: 
> Print file
file: 
> Print title
title: Tessel Test Client
done: 3 commands, 0 failed
