# The layers of the game, from the bottom up. A folder may include the public
# headers of its own layer and of the layers below, never of one above; the
# same holds for the libraries' links. Folders of one layer are separated by
# commas. A new source folder gets its place here (the layer check refuses a
# folder it does not know).
set(VESK_LAYERS
    "platform/os"
    "platform/engine"
    "platform/backend"
    "platform/ui,platform/animation,platform/render,platform/audio,platform/catalogue,platform/http,platform/webview,platform/particles,platform/physics,platform/device"
    "core"
    "device"
    "master"
    "cloud"
    "save,save/item"
    "content"
    "ui"
    "run,run_entry,room,device/photo,shop"
    "app"
    "debug"
    "tools"
    "main")

# vesk_layer_of(<out> <folder relative to the root>): the index of the layer
# whose folder is the longest prefix of the given one, or -1.
function(vesk_layer_of out folder)
  set(best -1)
  set(best_length 0)
  set(index 0)
  foreach(layer IN LISTS VESK_LAYERS)
    string(REPLACE "," ";" folders "${layer}")
    foreach(candidate IN LISTS folders)
      string(LENGTH "${candidate}" length)
      if((folder STREQUAL candidate OR folder MATCHES "^${candidate}/") AND length GREATER best_length)
        set(best ${index})
        set(best_length ${length})
      endif()
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# vesk_check_link_layers(): fails the configuration when a library of the
# game links one from a layer above its own.
function(vesk_check_link_layers)
  get_property(targets GLOBAL PROPERTY VESK_LIBRARIES)
  foreach(target IN LISTS targets)
    vesk_folder_of_target(folder ${target})
    vesk_layer_of(layer "${folder}")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    foreach(dep IN LISTS links)
      if(NOT dep IN_LIST targets)
        continue()
      endif()
      vesk_folder_of_target(dep_folder ${dep})
      vesk_layer_of(dep_layer "${dep_folder}")
      if(dep_layer GREATER layer)
        message(FATAL_ERROR "layer check: ${target} (${folder}) links ${dep} (${dep_folder}), a layer above it; "
                            "see VESK_LAYERS in cmake/VeskLayers.cmake")
      endif()
    endforeach()
  endforeach()
endfunction()

# The folder of a library: that of its first source, else where it was declared.
function(vesk_folder_of_target out target)
  get_target_property(type ${target} TYPE)
  set(dir "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(sources ${target} SOURCES)
    list(GET sources 0 first)
    get_filename_component(dir "${first}" DIRECTORY)
  endif()
  if(NOT dir)
    get_target_property(dir ${target} SOURCE_DIR)
  endif()
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${dir}")
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()
