# Every packet to the brick is lost, so clearing it fails and nothing is translated after
# it; without Auto Clear the same download reaches the translation.
settings: [PORTS] USB=
scenario: link-time = 0
scenario: [brick b1]
scenario: [port COM1]
scenario: brick = b1
scenario: loss = 100
exit: 1
--- transcript
status: Opened \\.\COM1, no brick detected
> Auto Clear on
> Editor program P {\n    main {\n        speed = 2\n    }\n}\n
> Download
status: 
status: Error (0xe1000204) from Wisp: Retry count exceeded
question: Diagnostics: Error (0xe1000204) from Wisp: Retry count exceeded.\r\nUse Trouble Shooter? -> no
> Auto Clear off
> Download
status: 
status: Error (0xe0050810) from Tessel compiler: speed
question: Diagnostics: Error (0xe0050810) from Tessel compiler: variable not declared.\r\nUse Trouble Shooter? -> no
question: Tessel Test Client: Save changes to Untitled? -> no
done: 5 commands, 2 failed
