# The unity build (VESK_UNITY_BUILD, top-level CMakeLists.txt): the sources of
# a target compile in batches, one translation unit a batch, so names at file
# scope (those in anonymous namespaces included) must be unique within a
# target, and a using-directive at file scope reaches the files after it.
#
# The files below compile on their own, outside any batch: each shares a
# file-scope name with another file of its target (a `State` and its `S()`,
# a `Say`, a `kNow`, a test's `Mode` alias...) or opens a namespace with a
# using-directive. A new file that cannot share either gets names of its own
# (spelled after the file's subject: `GalleryState`, `kMailBoxNow`) or joins
# this list; a test file may instead keep its whole body, its using-directives
# included, in a namespace named after the file (`namespace mail_box_test`),
# which no batch neighbour shares. The whole test suite, the sanitizer
# build's included, is what shows that a batch behaves.
#
set(VESK_UNITY_OWN_UNIT
  app/course_select_script.cpp
  app/device_script.cpp
  app/home_script.cpp
  app/permission_sequence.cpp
  app/run_screens_script.cpp
  app/title.cpp
  app/transfer_script.cpp
  app/tutorial_script.cpp
  app/ui_dialog_menu_item.cpp
  tests/app/boot_logo_test.cpp
  tests/app/code_transfer_dialogs_test.cpp
  tests/app/ui_dialog_menu_test.cpp
  tests/shop/event_check_in_test.cpp
  tests/shop/mail_dialogs_test.cpp
)

# Marks the listed files of every target below `dir` (recursively) to stay out
# of the batches, and keeps GCC from warning that a type of an anonymous
# namespace is used inside a batch (it holds only within one source file).
function(vesk_unity_finish dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE absolute)
      cmake_path(RELATIVE_PATH absolute BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
      if(relative IN_LIST VESK_UNITY_OWN_UNIT)
        set_source_files_properties(${absolute} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vesk_unity_finish(${subdir})
  endforeach()
endfunction()
