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
# The manual page goes compressed, as Debian's policy asks: gzip at its best, with no name or time
# stamp in the header, so that the same page always gives the same bytes.
find_program(KMP27_GZIP gzip REQUIRED)
set(kmp27_manual ${CMAKE_BINARY_DIR}/man/kmp27.1.gz)
add_custom_command(
  OUTPUT ${kmp27_manual}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${KMP27_GZIP} ${CMAKE_SOURCE_DIR}/docs/kmp27.1 ${kmp27_manual}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/kmp27.1
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(kmp27_manual_page ALL DEPENDS ${kmp27_manual})
install(FILES ${kmp27_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/completions/kmp27 DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB kmp27_pictures ${CMAKE_SOURCE_DIR}/docs/*.png)
install(FILES ${CMAKE_SOURCE_DIR}/docs/guia-del-usuario.md ${kmp27_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
