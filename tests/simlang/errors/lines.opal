; One case a line ("\n" a line break): the code, then what translating it alone must give.
task 0\n    version\nend  ; expect error 131 at "version": version
task 0\nagain:\nagain:\n    halt\nend  ; expect error 23 at 14: again:
task 0\n    tone #440\nend  ; expect error 1 at "tone": tone
; Onyx2 tasks are numbered 0 to 9.
task 10\n    halt\nend  ; expect error 26 at "task 10": 10
task 0\n    jmp nowhere\nend  ; expect error 25 at "nowhere": nowhere
task 0\n    jump somewhere\nend  ; expect error 1 at "jump": jump
sound 300  ; expect error 129 at "300": 300
task 0\n    setv #3, v0\nend  ; expect error 17 at "#3": #3
