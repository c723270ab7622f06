# Installs the build into a fresh prefix and runs the installed harbor there: it must find its
# settings, the simulated library, the include files and the help file in their installed
# places, from a working directory of its own.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<dir> -P InstallTest.cmake

# require(MESSAGE CONDITION...): fails the test with MESSAGE unless if(CONDITION) holds.
function(require message)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${message}")
  endif()
endfunction()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
require("cmake --install failed: ${errors}" status EQUAL 0)
set(folder ${PREFIX}/lib/harbor)
foreach(file bin/harbor lib/harbor/harbor lib/harbor/Tessel.dll lib/harbor/harbor.ini
             lib/harbor/help/shooter.hlp lib/harbor/include/Onyx2MLT.h share/man/man1/harbor.1
             lib/harbor/harbor.svg share/icons/hicolor/scalable/apps/harbor.svg)
  require("not installed: ${file}" EXISTS ${PREFIX}/${file})
endforeach()
file(READ ${folder}/harbor.ini ini)
require("the installed harbor.ini does not name the installed folder:\n${ini}"
  ini MATCHES "DLL=${folder}/")

execute_process(COMMAND ${PREFIX}/bin/harbor --version OUTPUT_VARIABLE version
  RESULT_VARIABLE status)
require("harbor --version printed \"${version}\" (${status})"
  status EQUAL 0 AND version MATCHES "^harbor [0-9]+\\.[0-9]+\\.[0-9]+\n$")

set(work ${PREFIX}/work) # made by the first file written there
# A sample that includes a header, downloaded and run, through the link on PATH's folder.
file(WRITE ${work}/download.cmds "Test\nAuto Run on\nDownload\nExpect Title Tessel Test Client - music.onyx2\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TESSEL_SIM
    ${PREFIX}/bin/harbor --headless --script ${work}/download.cmds ${folder}/samples/music.onyx2
  WORKING_DIRECTORY ${work} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
require("the installed harbor failed (${status}):\n${output}${errors}"
  status EQUAL 0 AND output MATCHES "Downloaded ok")
# A brick that does not answer: the Trouble Shooter opens its topic from the installed help.
file(WRITE ${work}/shooter.cmds "Answer yes\nTest\nHelp 2000\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TESSEL_SIM=${folder}/scenarios/brick-off.sim
    ${PREFIX}/bin/harbor --headless --script ${work}/shooter.cmds
  WORKING_DIRECTORY ${work} OUTPUT_VARIABLE output ERROR_VARIABLE errors)
require("the installed help did not open:\n${output}${errors}"
  output MATCHES "\\[help\\] topic Onyx_not_alive")
file(REMOVE_RECURSE ${PREFIX})
