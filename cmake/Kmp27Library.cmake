# A library of one folder of the tree. Its own sources include the folder's headers as
# "<folder>/<name>.h" through a private include folder; a target that links it sees, under the same
# names, only the headers listed after HEADERS. No folder of the tree is on any library's include
# path otherwise, so a library reaches another one's headers only by linking it: each target builds
# only with the dependencies it declares (PUBLIC when its listed headers include theirs).
function(kmp27_library name type)
  cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS" ${ARGN})
  add_library(${name} ${type} ${ARG_SOURCES})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(private ${CMAKE_BINARY_DIR}/include/${name}/private)
  set(public ${CMAKE_BINARY_DIR}/include/${name}/public)
  file(MAKE_DIRECTORY ${private})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${private}/${folder} SYMBOLIC)
  # Only links to single headers live here: a header dropped from the list goes with the folder.
  file(REMOVE_RECURSE ${public})
  file(MAKE_DIRECTORY ${public}/${folder})
  foreach(header IN LISTS ARG_HEADERS)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "${name}: no header ${header} in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${public}/${folder}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${name} PRIVATE ${private} INTERFACE ${public})
endfunction()
