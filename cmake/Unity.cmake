# Unity batches: the .cpp files of one folder of a target compiled together, up
# to KV_UNITY_SIZE at a time, so that the Qt, GoogleTest and project headers
# they share are read once per batch instead of once per file. Which files go
# together is decided when CMake configures (cmake/unity_batches.py): never two
# that declare the same name for themselves, nor two that open different
# namespaces with a using directive. A file listed in cmake/unity-alone.txt is
# compiled on its own. -DKV_UNITY=OFF compiles every file on its own.
option(KV_UNITY "Compile the .cpp files of a folder together in batches" ON)
set(KV_UNITY_SIZE 16 CACHE STRING "The most .cpp files compiled as one unit")
# Debian's interpreter first: a version manager's shim in the PATH costs seconds
# on every call.
find_program(KV_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(KV_PYTHON3 NAMES python3)
if(KV_UNITY AND NOT KV_PYTHON3)
  message(STATUS "No Python 3: every file is compiled on its own")
endif()
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/cmake/unity_batches.py ${CMAKE_SOURCE_DIR}/cmake/unity-alone.txt)

# kv_unity(<target>): the target's .cpp files compiled in batches. Call it in the
# folder whose CMakeLists.txt made the target, after all its sources are added.
function(kv_unity target)
  if(NOT KV_UNITY OR NOT KV_PYTHON3)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(out ${CMAKE_BINARY_DIR}/unity/${target})
  execute_process(
    COMMAND ${KV_PYTHON3} ${CMAKE_SOURCE_DIR}/cmake/unity_batches.py
            --out ${out} --root ${CMAKE_SOURCE_DIR} --size ${KV_UNITY_SIZE} --name ${target}
            --cache ${CMAKE_BINARY_DIR}/unity/parsed.cache
            --exclude ${CMAKE_SOURCE_DIR}/cmake/unity-alone.txt
            --include ${CMAKE_SOURCE_DIR}/src --include ${CMAKE_SOURCE_DIR}/tests
            --include ${CMAKE_SOURCE_DIR}/tests/support ${sources}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "The unity batches of ${target} could not be made")
  endif()
  include(${out}/${target}.cmake)
  set_source_files_properties(${KV_UNITY_BATCHED} PROPERTIES HEADER_FILE_ONLY ON)
  set_source_files_properties(${KV_UNITY_FILES} PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${KV_UNITY_FILES})
  # GCC takes a .cpp file included into a batch for a header, and warns that a
  # class deriving from one in an anonymous namespace (a test fixture) is
  # defined in a header; each file is in one batch only, so it is not.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
