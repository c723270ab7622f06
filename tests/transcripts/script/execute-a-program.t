# Execute of a program runs its main task at once and answers as starting it does: the
# program's variable is set, and the program slot keeps what it held (Upload finds it empty).
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Editor program P { var x\n main { x = 7 } }
> Execute
status: 
status: Exec ok
> Editor get 0xc800,2
> Execute
status: 
status: Exec result: 1792 (0x07,0x00)
> Upload
status: Ok
> Print editor
editor: 
question: Tessel Test Client: Save changes to Untitled? -> no
done: 6 commands, 0 failed
