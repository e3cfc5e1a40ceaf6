# `cmake --install`: the kmp27 program with every shared library of the tree beside it (the host's
# libraries and libkmp27, the module), each finding the others through its run path; the fonts
# configuration and the desk's menu entry and icon install from their own folders.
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
set_target_properties(${kmp27_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
file(RELATIVE_PATH kmp27_bin_to_lib ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
set_target_properties(kmp27 PROPERTIES INSTALL_RPATH "$ORIGIN/${kmp27_bin_to_lib}")
install(TARGETS kmp27 ${kmp27_libraries} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
