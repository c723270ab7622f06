# Typed text is not thrown away without a question: Cancel keeps it, No lets it go, Yes saves
# it to the current file. Open, New and a Save make the editor unchanged again, so the end of
# the input asks nothing.
args: @DIR@/a.onyx2
--- input a.onyx2
program A { main { sound 1 } }
--- input b.onyx2
program B { main { sound 2 } }
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
title: Tessel Test Client - a.onyx2
> Editor program A { main { sound 3 } }
> Answer cancel
> New
question: Tessel Test Client: Save changes to a.onyx2? -> cancel
> Expect Editor program A { main { sound 3 } }
> Answer no
> Open... @DIR@/b.onyx2
question: Tessel Test Client: Save changes to a.onyx2? -> no
open file: @DIR@/b.onyx2
title: Tessel Test Client - b.onyx2
> Expect Editor program B { main { sound 2 } }
> Open... @DIR@/a.onyx2
open file: @DIR@/a.onyx2
title: Tessel Test Client - a.onyx2
> Editor program A { main { sound 3 } }
> Answer yes
> New
question: Tessel Test Client: Save changes to a.onyx2? -> yes
title: Tessel Test Client - 
> Expect Editor
done: 12 commands, 0 failed
--- file a.onyx2
program A { main { sound 3 } }
