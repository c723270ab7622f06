# Without ports in the settings nothing is opened and nothing is shown at start-up.
settings: [PORTS] USB=
settings: [PORTS] Serial=
--- transcript
> Print title
title: Tessel Test Client
done: 1 commands, 0 failed
