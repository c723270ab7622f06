# The dialog's buttons and menu items are commands by their captions, without the access-key
# '&'; an item whose caption ends in "..." goes by its name with and without the dots, its
# argument answering the file dialog. Save Session Log is one no row of the runner names.
settings: [PORTS] USB=
settings: [PORTS] Serial=
--- transcript
> Save Session Log... @DIR@/first.log
save file: @DIR@/first.log
> save session log @DIR@/second.log
save file: @DIR@/second.log
done: 2 commands, 0 failed
--- file second.log
Harbor session log
Harbor: 0.1.0
Library: @BIN@/Tessel.dll
Port: none
Settings: @HOME@/harbor.ini
System: @OS@
Entries: 4 kept, 0 older dropped

     0.000  > Save Session Log... @DIR@/first.log
     0.000  save file: @DIR@/first.log
     0.000  > save session log @DIR@/second.log
     0.000  save file: @DIR@/second.log

