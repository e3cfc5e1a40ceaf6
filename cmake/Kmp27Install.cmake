# `cmake --install`: the kmp27 program in bin/ and every shared library of the tree (the host's
# libraries and libkmp27, the module) in a folder of the program's own, lib/kmp27/, out of the
# public library folder: they are private to the program, unversioned, and no other program links
# them. Each finds the others through its run path. The fonts configuration and the desk's menu
# entry, icon and AppStream metadata install from their own folders.
# The shared libraries made in `directory` and below it, of the folders under src/ only.
function(kmp27_shared_libraries directory result)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  set(found)
  string(FIND "${directory}/" "${CMAKE_SOURCE_DIR}/src/" under_src)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" AND under_src EQUAL 0)
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    kmp27_shared_libraries(${subdirectory} below)
    list(APPEND found ${below})
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

kmp27_shared_libraries(${CMAKE_SOURCE_DIR} kmp27_libraries)
set(kmp27_private_libdir lib/kmp27)
set_target_properties(${kmp27_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(kmp27 PROPERTIES INSTALL_RPATH "$ORIGIN/../${kmp27_private_libdir}")
install(TARGETS kmp27 ${kmp27_libraries} RUNTIME DESTINATION bin LIBRARY DESTINATION ${kmp27_private_libdir})

# What a Debian command brings along: its manual page, its bash completion, and its documents under
# share/doc/kmp27 in the layout of the tree, so the README's and the guide's pictures are found.
install(FILES ${CMAKE_SOURCE_DIR}/docs/kmp27.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/completions/kmp27 DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB kmp27_pictures ${CMAKE_SOURCE_DIR}/docs/*.png)
install(FILES ${CMAKE_SOURCE_DIR}/docs/guia-del-usuario.md ${kmp27_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
