# The unity build (VESK_UNITY_BUILD, top-level CMakeLists.txt): the sources of
# a target compile in batches, one translation unit a batch, so names at file
# scope (those in anonymous namespaces included) must be unique within a
# target, and a using-directive at file scope reaches the files after it.
#
# The files listed below compile on their own, outside any batch (none do
# now). A file whose helpers would share a file-scope name with another file
# of its target (a `State` and its `S()`, a `Say`, a `kNow`, a test's `Mode`
# alias...), or that opens a namespace with a using-directive, gets names of
# its own instead (spelled after the file's subject: `GalleryState`,
# `kMailBoxNow`, `CourseSay`); a test file may keep its whole body, its
# using-directives included, in a namespace named after the file
# (`namespace mail_box_test`), which no batch neighbour shares. Only a file
# that can do neither joins this list. The whole test suite, the sanitizer
# build's included, is what shows that a batch behaves.
#
set(VESK_UNITY_OWN_UNIT)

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
