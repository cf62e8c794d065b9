# The one-way order of the folders' libraries, and the checks that hold the code to it.

# Each listed folder with the folders it may use directly; what those may use, it may use too.
# A subfolder not listed belongs to the nearest listed folder above it. A folder not listed at
# all (game, arcade, editor, tools, tests, ...) may use any folder but app; app sits on top.
set(VT_LAYERS
  "platform:"
  "resources:platform"
  "core:platform resources"
  "world:core"
  "objects:world script"
  "script:world core"
  "scriptapi:objects script"
  "graphics:core"
  "graphics/backends:graphics"
  "graphics/opengl:graphics/backends"
  "graphics/d3d8:graphics/backends"
  "graphics/glide:graphics/backends"
  "media:graphics"
  "scene:graphics world"
  "gui:graphics media"
  "sound:world graphics core")

# The only headers of another folder that a folder may include, where it may not use all of it:
# script sees the world's class registry and the service interfaces the world declares for it.
set(VT_INCLUDE_LIMITS
  "script:world:world/class_ids.h world/class_registry.h world/object_services.h")

# The listed folder that holds a path relative to the source tree, or "" when none does.
function(vt_layer_of path out)
  set(best "")
  foreach(entry IN LISTS VT_LAYERS)
    string(REGEX REPLACE ":.*" "" folder "${entry}")
    if(path STREQUAL folder OR path MATCHES "^${folder}/")
      string(LENGTH "${folder}" length)
      string(LENGTH "${best}" bestLength)
      if(length GREATER bestLength)
        set(best "${folder}")
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Every folder a listed folder may use, directly or through the folders it uses.
function(vt_layer_reach folder out)
  set(reach "")
  set(todo "${folder}")
  while(todo)
    list(POP_FRONT todo current)
    foreach(entry IN LISTS VT_LAYERS)
      if(entry MATCHES "^${current}:(.*)$")
        string(REPLACE " " ";" uses "${CMAKE_MATCH_1}")
        foreach(use IN LISTS uses)
          if(NOT use IN_LIST reach)
            list(APPEND reach "${use}")
            list(APPEND todo "${use}")
          endif()
        endforeach()
      endif()
    endforeach()
  endwhile()
  set(${out} "${reach}" PARENT_SCOPE)
endfunction()

# Sets out to "" when code in folder `from` may use folder `to`, else to the reason it may not.
function(vt_layer_use_error from to out)
  set(error "")
  vt_layer_of("${from}" fromLayer)
  vt_layer_of("${to}" toLayer)
  string(REGEX REPLACE "/.*" "" toTop "${to}")
  if(fromLayer STREQUAL "")
    if(toTop STREQUAL "app" AND NOT from MATCHES "^app(/|$)")
      set(error "${from} uses app, which sits on top")
    endif()
  elseif(NOT toLayer STREQUAL fromLayer)
    vt_layer_reach("${fromLayer}" reach)
    if(toLayer STREQUAL "" OR NOT toLayer IN_LIST reach)
      set(error "${fromLayer} may not use ${to}: it lies above it or beside it")
    endif()
  endif()
  set(${out} "${error}" PARENT_SCOPE)
endfunction()

# Sets out to the reason a file of folder `from` may not include `header`, or "".
function(vt_include_error from header out)
  get_filename_component(headerDir "${header}" DIRECTORY)
  vt_layer_use_error("${from}" "${headerDir}" error)
  if(error STREQUAL "")
    vt_layer_of("${from}" fromLayer)
    vt_layer_of("${headerDir}" toLayer)
    foreach(entry IN LISTS VT_INCLUDE_LIMITS)
      if(entry MATCHES "^([^:]*):([^:]*):(.*)$" AND CMAKE_MATCH_1 STREQUAL fromLayer
         AND CMAKE_MATCH_2 STREQUAL toLayer)
        string(REPLACE " " ";" allowed "${CMAKE_MATCH_3}")
        if(NOT header IN_LIST allowed)
          set(error "${fromLayer} may include of ${toLayer} only ${CMAKE_MATCH_3}")
        endif()
      endif()
    endforeach()
  endif()
  set(${out} "${error}" PARENT_SCOPE)
endfunction()

# The folder of a target's CMakeLists relative to the source tree, or "" outside it.
function(vt_target_folder target out)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${dir}")
  if(folder MATCHES "^\\.\\.")
    set(folder "")
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# Fails the configuration when a library links one of a folder it may not use.
function(vt_check_library_layers)
  set(dirs "${PROJECT_SOURCE_DIR}")
  set(errors "")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_directory_property(subdirs DIRECTORY "${dir}" SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_directory_property(targets DIRECTORY "${dir}" BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC|SHARED|OBJECT)_LIBRARY$")
        continue()
      endif()
      vt_target_folder(${target} from)
      get_target_property(direct ${target} LINK_LIBRARIES)
      get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
      set(links ${direct} ${interface})
      list(REMOVE_DUPLICATES links)
      foreach(linked IN LISTS links)
        if(NOT TARGET "${linked}" OR NOT linked MATCHES "^vt_")
          continue()
        endif()
        vt_target_folder(${linked} to)
        vt_layer_use_error("${from}" "${to}" error)
        if(error)
          list(APPEND errors "${target} links ${linked}: ${error}")
        endif()
      endforeach()
    endforeach()
  endwhile()
  if(errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "Libraries linked against the folders' order:\n  ${text}")
  endif()
endfunction()
