# corvane_relative_unity_builds()
# Called once at the end of the top CMakeLists.txt, when every target has all its sources: each
# target with UNITY_BUILD on gets batch files of its own in place of CMake's. CMake's batch files
# include the sources by absolute path, so their text (and with it the compiler cache's key of
# every batch) differs from one checkout to the next, and a clone in another folder hits nothing.
# These include each source by its path below the project's root ("src/ui/x.cpp"), which the
# target finds through the root given as a quoted-include folder (-iquote; the compiler cache
# writes that folder relative to the build folder, CCACHE_BASEDIR in tools/run-tests.sh): the
# batch's text is the same in every checkout, so a clone elsewhere hits what another built, and a
# source's __FILE__ reads as it does outside a batch (the root's path, then "src/ui/x.cpp").
#
# The batches are made as CMake makes them: the target's C++ sources in their order,
# UNITY_BUILD_BATCH_SIZE at a time (8 unless set), without the sources marked
# SKIP_UNITY_BUILD_INCLUSION or compiled with options, definitions or include folders of their own;
# the sources stay in the target as headers, so that AUTOMOC still reads them.
function(corvane_relative_unity_builds)
  corvane_relative_unity_targets(${PROJECT_SOURCE_DIR} targets)
  # A source that a target without batches compiles in the same folder stays a source of its own
  # (a source's properties belong to its folder).
  foreach(target ${targets})
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(type ${target} TYPE)
    if(NOT unity AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      get_target_property(binary_dir ${target} BINARY_DIR)
      foreach(source ${sources})
        if(NOT source MATCHES "\\$<")
          get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
          set_property(GLOBAL APPEND PROPERTY CORVANE_UNBATCHED_${binary_dir} ${path})
        endif()
      endforeach()
    endif()
  endforeach()
  foreach(target ${targets})
    get_target_property(unity ${target} UNITY_BUILD)
    if(unity)
      corvane_relative_unity_build(${target})
    endif()
  endforeach()
endfunction()

# The build-system targets of a folder and every folder below it.
function(corvane_relative_unity_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    corvane_relative_unity_targets(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(corvane_relative_unity_build target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(batch_size ${target} UNITY_BUILD_BATCH_SIZE)
  if(NOT batch_size)
    set(batch_size 8)
  endif()
  get_property(unbatched GLOBAL PROPERTY CORVANE_UNBATCHED_${binary_dir})
  set(batched)
  foreach(source ${sources})
    # Generator expressions ($<TARGET_OBJECTS:...>) and anything but C++ sources stay as they are.
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    set(alone FALSE)
    if(path IN_LIST unbatched)
      set(alone TRUE)
    endif()
    # A source that an earlier target of this folder put into its batches is marked as a header
    # there (the mark belongs to the folder, not to the target): it joins this target's batches
    # too, as a source shared by several executables of a folder (the Qt tests' main) must.
    get_property(batched_here GLOBAL PROPERTY CORVANE_BATCHED_${source_dir})
    foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED COMPILE_OPTIONS
                     COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      if(property STREQUAL "HEADER_FILE_ONLY" AND path IN_LIST batched_here)
        continue()
      endif()
      get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(alone TRUE)
      endif()
    endforeach()
    # Sources made in the build folder (configured files) may name absolute paths; compiled alone,
    # they do not take a batch of checked-in sources out of the cache with them.
    string(FIND "${path}" "${PROJECT_SOURCE_DIR}/" at)
    string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
    if(NOT alone AND at EQUAL 0 AND NOT in_build EQUAL 0)
      list(APPEND batched ${path})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  list(LENGTH batched count)
  if(count EQUAL 0)
    return()
  endif()

  set(folder ${binary_dir}/${target}_unity)
  set(index 0)
  set(in_batch 0)
  set(text "")
  set(batch_files)
  foreach(path ${batched} "")
    if(NOT path STREQUAL "")
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
      string(APPEND text "#include \"${relative}\"\n")
      math(EXPR in_batch "${in_batch} + 1")
    endif()
    if(in_batch GREATER 0 AND (in_batch EQUAL batch_size OR path STREQUAL ""))
      set(batch_file ${folder}/unity_${index}.cpp)
      # Written only when it changes, so that a new configuration does not rebuild every batch.
      set(old "")
      if(EXISTS ${batch_file})
        file(READ ${batch_file} old)
      endif()
      set(text "/* Batch of ${target}: its sources by their paths below the project root. */\n${text}")
      if(NOT old STREQUAL text)
        file(WRITE ${batch_file} "${text}")
      endif()
      list(APPEND batch_files ${batch_file})
      math(EXPR index "${index} + 1")
      set(in_batch 0)
      set(text "")
    endif()
  endforeach()
  set_source_files_properties(${batched} TARGET_DIRECTORY ${target}
                              PROPERTIES HEADER_FILE_ONLY ON)
  set_property(GLOBAL APPEND PROPERTY CORVANE_BATCHED_${source_dir} ${batched})
  set_source_files_properties(${batch_files} TARGET_DIRECTORY ${target}
                              PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${batch_files})
  target_compile_options(${target} PRIVATE "SHELL:-iquote ${PROJECT_SOURCE_DIR}")
endfunction()
