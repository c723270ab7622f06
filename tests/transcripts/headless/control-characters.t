# Control characters of a command file are escaped in the echo and in the error line,
# so the file cannot drive the terminal.
args: --script @DIR@/commands.txt
exit: 2
--- input commands.txt
Editor \x1b[31mred\x07\x7f
Frob\x1b[2Jnicate
--- transcript
status: Opened \\.\KIVOTOWER1, Onyx2 brick
> Editor \x1b[31mred\x07\x7f
question: Tessel Test Client: Save changes to Untitled? -> no
done: 1 commands, 0 failed
--- stderr
harbor: unknown command "Frob\x1b[2Jnicate" (line 2)
