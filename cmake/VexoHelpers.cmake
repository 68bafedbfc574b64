# Compiles a target's sources in batches of up to eight, each batch taken
# from one folder: parsing the Qt, Boost and GoogleTest headers once per
# batch instead of once per source makes a full build several times faster.
# Keeping batches within a folder means a source only has to keep its
# file-local names apart from its own folder's; two generations' folders may
# well name their tables alike.
function(vexo_unity_build target)
  if(NOT VEXO_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(folder "${source}" ABSOLUTE)
    get_filename_component(folder "${folder}" DIRECTORY)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${folder}")
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / 8")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP "${key}_${batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# One library target per layer. Sources are collected from the layer's folder
# tree, so a new class needs only its .h/.cpp pair. A layer without sources
# yet is an interface target, so the layers above can link it already.
# Usage: vexo_add_layer(<name> <folder> [QT] LINKS <targets...>)
function(vexo_add_layer name dir)
  cmake_parse_arguments(ARG "QT" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${dir}/*.h")
    add_library(${name} STATIC ${sources} ${headers})
    vexo_unity_build(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# One GoogleTest executable per test folder, run by CTest.
# Usage: vexo_add_test_folder(<folder relative to tests/> [QT] [SHARDS <n>] LIBS <targets...>)
function(vexo_add_test_folder folder)
  cmake_parse_arguments(ARG "QT" "SHARDS" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" exe "test_${folder}")
  add_executable(${exe} ${sources})
  vexo_unity_build(${exe})
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gmock)
  target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_QT)
    set_target_properties(${exe} PROPERTIES AUTOMOC ON)
  endif()
  # One CTest entry per program: the cases of a folder run in one process,
  # which keeps sanitizer and QApplication start-up out of every single case.
  # A failing case is named in the program's output (--output-on-failure).
  # A program whose cases mostly wait on pseudo-terminals in real time is
  # split into SHARDS entries (GoogleTest's own sharding), so that CTest runs
  # its parts side by side instead of one after another.
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${exe} COMMAND ${exe} --gtest_color=no WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${exe} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT 900)
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${exe}.${shard} COMMAND ${exe} --gtest_color=no WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${exe}.${shard} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}"
      TIMEOUT 900)
  endforeach()
endfunction()
