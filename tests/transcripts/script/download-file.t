# Download File translates the named file and leaves the editor alone; a broken or missing
# file is reported without clearing the status box first.
settings: [PORTS] USB=
scenario: link-time = 0
scenario: [brick b1]
scenario: [port COM1]
scenario: brick = b1
exit: 1
--- input robot.onyx2
program P {
    main {
        sound 4
    }
}
--- input robot.opal
task 0
    sound 4
    halt
end
--- input broken.onyx2
program P {
    main {
        speed = 1
    }
}
--- transcript
> Editor not even looked at
> Download File @DIR@/robot.onyx2
> Source RAW
> Download File @DIR@/robot.opal
> Source Script
> Download File @DIR@/broken.onyx2
> Download File @DIR@/missing.onyx2
> Print editor
