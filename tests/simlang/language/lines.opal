; One case a line ("\n" a line break): the code, then what translating and running it alone must give.
; A task in Opal: count to 5 with a label and a conditional jump.
task 0\nloop:\n    addv v0, 1\n    jmpf v0, >=, #5, loop\n    halt\nend  ; expect object: task 0  ; expect var v0 = 5
; Immediate commands in Opal.
sound 4\ngetmem 0xC924, 1\nversion  ; expect commands: 3  ; expect object: cmd 20 04  ; expect object: cmd 33 24 c9 01 00
