# Installation (app/CMakeLists.txt embeds the desktop files that harbor carries for RegServer).
#
# `cmake --install <build> [--prefix DIR]` puts the program and everything it looks for
# beside itself into <prefix>/<libdir>/harbor/ — harbor, Tessel.dll, harbor.ini (naming
# that folder), help/shooter.hlp, include/, firmware/, samples/ and scenarios/ — links
# <prefix>/bin/harbor to it and puts the manual page into <prefix>/<mandir>/man1/. The program finds its settings, library and help file through
# its own resolved path, so the link can stand anywhere on PATH.
include_guard(GLOBAL)
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/ResourceSettings.cmake)

set(HARBOR_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/harbor CACHE STRING
    "Folder below the prefix that holds harbor and the files beside it")

# The manual page harbor(1), with the version.
configure_file(${CMAKE_SOURCE_DIR}/docs/harbor.1.in ${CMAKE_BINARY_DIR}/generated/harbor.1 @ONLY)

function(harbor_install_rules)
  if(NOT TARGET harbor OR NOT TARGET tessel_sim)
    message(WARNING "harbor or tessel_sim is missing: no install rules")
    return()
  endif()
  set(dir ${HARBOR_INSTALL_DIR})
  set(res ${CMAKE_SOURCE_DIR}/resources)
  install(TARGETS harbor RUNTIME DESTINATION ${dir})
  install(TARGETS tessel_sim LIBRARY DESTINATION ${dir})
  install(FILES ${res}/help/shooter.hlp DESTINATION ${dir}/help)
  install(FILES ${res}/desktop/harbor.svg DESTINATION ${dir})
  set(share ${CMAKE_INSTALL_DATAROOTDIR})
  install(FILES ${res}/desktop/harbor.svg DESTINATION ${share}/icons/hicolor/scalable/apps)
  # GNUInstallDirs leaves the manual folder's cache entry empty for its default, which only
  # a normal variable holds; that is not seen here.
  set(man ${CMAKE_INSTALL_MANDIR})
  if(NOT man)
    set(man ${CMAKE_INSTALL_DATAROOTDIR}/man)
  endif()
  install(FILES ${CMAKE_BINARY_DIR}/generated/harbor.1 DESTINATION ${man}/man1)
  foreach(sub include firmware samples scenarios)
    install(DIRECTORY ${res}/${sub}/ DESTINATION ${dir}/${sub})
  endforeach()

  # harbor.ini as the build makes it, but naming the installed folder. The prefix is only
  # known when installing (--prefix), so the file is written then.
  harbor_resource_settings(${res} header_keys firmware_file)
  install(CODE "
    set(HARBOR_OUTPUT_DIR \"\${CMAKE_INSTALL_PREFIX}/${dir}\")
    if(IS_ABSOLUTE \"${dir}\")
      set(HARBOR_OUTPUT_DIR \"${dir}\")
    endif()
    set(HARBOR_HEADER_KEYS \"${header_keys}\")
    set(HARBOR_FIRMWARE_FILE \"${firmware_file}\")
    set(ini \"\$ENV{DESTDIR}\${HARBOR_OUTPUT_DIR}/harbor.ini\")
    message(STATUS \"Installing: \${ini}\")
    configure_file(\"${res}/harbor.ini.in\" \"\${ini}\" @ONLY)
  ")

  # <prefix>/bin/harbor -> the program in its folder.
  if(NOT IS_ABSOLUTE ${dir})
    file(RELATIVE_PATH target /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${dir}/harbor)
    install(CODE "
      set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/harbor\")
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
      file(REMOVE \"\${link}\")
      message(STATUS \"Installing: \${link} -> ${target}\")
      file(CREATE_LINK \"${target}\" \"\${link}\" SYMBOLIC)
    ")
  endif()
endfunction()

if(TARGET harbor AND TARGET tessel_sim)
  harbor_install_rules()
else()
  # Included before the program's and the library's folders: the rules wait for them.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL harbor_install_rules)
endif()
