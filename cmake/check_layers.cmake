# Checks the folders' order (cmake/layers.cmake) in script mode:
#   cmake -DVT_SOURCE_DIR=<tree> -P check_layers.cmake   every quoted include of the listed folders
#   cmake -DVT_USES="from>to;..." -P check_layers.cmake  uses of one folder by another, as links
# and fails with one line per include or use that goes against it.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/layers.cmake")

set(errors "")

foreach(use IN LISTS VT_USES)
  string(REPLACE ">" ";" pair "${use}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  vt_layer_use_error("${from}" "${to}" error)
  if(error)
    list(APPEND errors "${from} links ${to}: ${error}")
  endif()
endforeach()

if(VT_SOURCE_DIR)
  set(patterns "")
  foreach(entry IN LISTS VT_LAYERS)
    string(REGEX REPLACE ":.*" "" folder "${entry}")
    list(APPEND patterns "${VT_SOURCE_DIR}/${folder}/*.h" "${VT_SOURCE_DIR}/${folder}/*.cpp"
         "${VT_SOURCE_DIR}/${folder}/*.inc")
  endforeach()
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${patterns})
  list(REMOVE_DUPLICATES files)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH name "${VT_SOURCE_DIR}" "${file}")
    get_filename_component(from "${name}" DIRECTORY)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/[^\"]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
      vt_include_error("${from}" "${header}" error)
      if(error)
        list(APPEND errors "${name} includes ${header}: ${error}")
      endif()
    endforeach()
  endforeach()
endif()

if(errors)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "Against the folders' order:\n  ${text}")
endif()
