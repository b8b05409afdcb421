# One library target per subsystem folder. Every source under the folder,
# except those in a tests/ folder, belongs to the module; every
# tests/*_test.cpp goes into the test program of its tests/ folder. Globbing
# keeps parallel work on one module from fighting over a source list.

# quenmar_collect_sources(<out-var>)
function(quenmar_collect_sources out)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/tests/")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

include(QuenmarUnitySkip)
include(QuenmarTestSets)

# With QUENMAR_PCH the standard library's headers (and GoogleTest's, for test
# programs) are parsed once a tree instead of once a batch: one precompiled
# header for the libraries and one for the test programs, each made by a small
# target of its own and reused by every other. The sanitizer trees of the test
# script turn it on; a precompiled header must be made with the flags of the
# code that uses it, so each of the two kinds has its own. The release tree
# leaves it off, so there every source still has to name the headers it uses.
set(QUENMAR_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <cstdint> <cstdio> <cstdlib>
  <cstring> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream>
  <string> <string_view> <thread> <utility> <vector>)

# quenmar_pch_target(<name> <source> [HEADERS...]): the target that makes a
# precompiled header for the others. Never taken from the compiler cache (a
# cached one would name the headers of the checkout that made it); it writes
# beside itself the checksum of what it holds, by which ccache keys the
# sources that use it (cmake/pch_checksum.sh).
function(quenmar_pch_target name source)
  add_library(${name} OBJECT ${source})
  target_precompile_headers(${name} PRIVATE ${QUENMAR_PCH_HEADERS} ${ARGN})
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER
    "sh;${PROJECT_SOURCE_DIR}/cmake/pch_checksum.sh;${PROJECT_SOURCE_DIR};${PROJECT_BINARY_DIR}")
  # clang records the headers' times in it unless told not to.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
    set(made ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.pch)
  else()
    set(made ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.gch)
  endif()
  # What the sources that use it wait for: the header itself, not the
  # target's object, which another target's compiles do not wait for.
  add_custom_target(${name}_made DEPENDS ${made})
endfunction()

# quenmar_use_pch(<target> <pch-target>)
# The header is named relative to the build folder, where every compile
# starts, so that a source's command line does not name the checkout's folder
# (CMake's own reuse names it by its full path after -Xclang, which ccache
# cannot make relative).
function(quenmar_use_pch target pch)
  if(NOT QUENMAR_PCH OR NOT TARGET ${pch})
    return()
  endif()
  get_target_property(dir ${pch} BINARY_DIR)
  file(RELATIVE_PATH header ${PROJECT_BINARY_DIR} ${dir}/CMakeFiles/${pch}.dir/cmake_pch.hxx)
  add_dependencies(${target} ${pch}_made)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-include-pch>
                           $<$<COMPILE_LANGUAGE:CXX>:${header}.pch>)
  else()
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-include>
                           $<$<COMPILE_LANGUAGE:CXX>:${header}> $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
  endif()
endfunction()

# quenmar_test_code_options(<target>): how a test program's own code is
# compiled (also the test programs' precompiled header).
function(quenmar_test_code_options target)
  # The release build runs the tests against the engine and host libraries
  # built at -O3; the test program's own code is compiled without
  # optimisation, in about 60% of the time -O1 takes.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O0>)
  # In the sanitizer build the engine and host libraries carry both
  # sanitizers; the test program's own code carries AddressSanitizer only,
  # which compiles it in about two thirds of the time.
  if(QUENMAR_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
  # The sanitizer trees of the test script compile the libraries at -O1,
  # where the tests' hot loops run, and the test program's own code, which
  # runs little of the time, at -O0, which compiles faster. In the tree
  # that also makes the fuzz targets, the test code carries no coverage
  # counters either: no fuzz target links it.
  if(QUENMAR_FUZZ OR QUENMAR_TSAN)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(QUENMAR_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# quenmar_unity_build(<target> <sources>...)
# A library's sources share most of their headers, so with QUENMAR_UNITY they
# are compiled in batches, one compiler run a batch, which parses those headers
# once a batch instead of once a file. A source named in QUENMAR_UNITY_SKIP
# (cmake/QuenmarUnitySkip.cmake) is compiled on its own.
function(quenmar_unity_build target)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    quenmar_use_pch(${target} quenmar_library_pch)
  endif()
  if(NOT QUENMAR_UNITY)
    return()
  endif()
  set(batch ${QUENMAR_UNITY_BATCH_SIZE})
  if(QUENMAR_UNITY_BATCH_OVERRIDE)
    set(batch ${QUENMAR_UNITY_BATCH_OVERRIDE})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                        UNITY_BUILD_BATCH_SIZE ${batch})
  # In a batch every source is an included file, so GCC takes a class with a
  # member of a file-local type for one declared in a header.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  foreach(src ${ARGN})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    if(rel IN_LIST QUENMAR_UNITY_SKIP)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# quenmar_engine_module(<target> [LIBS <libs>...] USES <subsystems>...
#                       [LATER <subsystem>  # reason ...])
# An object library whose objects go into the shared library Quenmar.
# USES names the subsystems before this one in the building order whose
# headers it includes; LATER those after it, each with its reason as a comment
# on its line. scripts/check_includes.py holds every source to these.
function(quenmar_engine_module target)
  cmake_parse_arguments(M "" "" "LIBS;USES;LATER" ${ARGN})
  if(M_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quenmar_engine_module(${target}): unknown arguments ${M_UNPARSED_ARGUMENTS}")
  endif()
  quenmar_collect_sources(srcs)
  if(NOT srcs)
    return()
  endif()
  add_library(${target} OBJECT ${srcs})
  quenmar_unity_build(${target} ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC Threads::Threads quenmar_host ${M_LIBS})
  set_property(TARGET ${target} PROPERTY QUENMAR_USES ${M_USES} ${M_LATER})
  set_property(GLOBAL APPEND PROPERTY QUENMAR_ENGINE_MODULES ${target})
endfunction()

# quenmar_test_program(<out-var> <tests-folder>)
# The name of the test program of a tests/ folder: its path below the source
# root without "engine/" and "/tests", "/" and "-" turned into "_", then
# "_tests" (engine/mapdb/mdb/tests -> mapdb_mdb_tests).
function(quenmar_test_program out dir)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  string(REGEX REPLACE "/tests$" "" rel "${rel}")
  string(REGEX REPLACE "^engine/" "" rel "${rel}")
  string(REGEX REPLACE "[/-]" "_" rel "${rel}")
  set(${out} ${rel}_tests PARENT_SCOPE)
endfunction()

# quenmar_module_tests(<name> [UNITY_BATCH <n>] [SHARDS <n>] [COST <n>] LIBS <libs>...)
# Programs linking the engine (Quenmar in LIBS) also get the engine's test
# helpers (quenmar_engine_testsupport).
# The tests/<file>_test.cpp of each tests/ folder under the current folder make
# one test program (named by quenmar_test_program), registered with CTest as
# one test. A program a folder rather than a file: each program parses
# GoogleTest and links once, and with QUENMAR_UNITY its files compile in
# batches like the libraries' (a test source with a file-local name that
# another source of its folder also defines is listed in
# cmake/QuenmarUnitySkip.cmake). Running each program once rather than once
# per case keeps the sanitizer pass short (process start and the leak check at
# exit dominate small cases). Run single cases with --gtest_filter.
# SHARDS <n>: the program is registered as n tests (<program>_<i>of<n>), each
# running every n-th case through GoogleTest's sharding, so that a program
# of several hundred slow cases runs on n cores and stays well inside the
# timeout under the sanitizers.
# COST <n>: the program's share of a test stage, for CTest's order: the
# dearest start first, so that the cheap ones fill the cores at the end
# instead of one long program running alone after every other has finished
# (a fresh checkout has no timings of an earlier run). Sharded programs get
# 100 unless told otherwise.
# UNITY_BATCH <n>: sources a batch for this program instead of
# QUENMAR_TEST_UNITY_BATCH_SIZE (16). Test code is compiled without
# optimisation, so most of a batch's time goes to the headers it shares with
# the other batches of its program: the map facade's tests compile in about
# four fifths of the time in batches of sixteen that they take in batches of
# eight (with the precompiled header; a library's batches, optimised, gain a
# twentieth). The app's tests take about 1.3 GB a compiler run at sixteen.
function(quenmar_module_tests name)
  cmake_parse_arguments(M "" "SHARDS;UNITY_BATCH;COST" "LIBS" ${ARGN})
  if(NOT QUENMAR_TESTS)
    return()
  endif()
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  list(FILTER tests INCLUDE REGEX "/tests/")
  set(dirs "")
  foreach(src ${tests})
    get_filename_component(dir ${src} DIRECTORY)
    list(APPEND dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(dir ${dirs})
    set(srcs ${tests})
    list(FILTER srcs INCLUDE REGEX "^${dir}/[^/]+$")
    quenmar_test_program(exe ${dir})
    quenmar_test_program_wanted(wanted ${exe})
    if(NOT wanted)
      continue()
    endif()
    add_executable(${exe} ${srcs})
    set(QUENMAR_UNITY_BATCH_OVERRIDE ${QUENMAR_TEST_UNITY_BATCH_SIZE})
    if(M_UNITY_BATCH)
      set(QUENMAR_UNITY_BATCH_OVERRIDE ${M_UNITY_BATCH})
    endif()
    quenmar_unity_build(${exe} ${srcs})
    target_link_libraries(${exe} PRIVATE ${M_LIBS} quenmar_testsupport GTest::gmock quenmar_testmain)
    if("Quenmar" IN_LIST M_LIBS)
      target_link_libraries(${exe} PRIVATE quenmar_engine_testsupport)
    endif()
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
    quenmar_test_code_options(${exe})
    quenmar_use_pch(${exe} quenmar_test_pch)
    set(cost 0)
    if(M_COST)
      set(cost ${M_COST})
    elseif(M_SHARDS AND M_SHARDS GREATER 1)
      set(cost 100)
    endif()
    if(M_SHARDS AND M_SHARDS GREATER 1)
      math(EXPR last "${M_SHARDS} - 1")
      foreach(index RANGE ${last})
        math(EXPR number "${index} + 1")
        set(test ${exe}_${number}of${M_SHARDS})
        add_test(NAME ${test} COMMAND ${exe})
        set_tests_properties(${test} PROPERTIES TIMEOUT 300 LABELS ${name} COST ${cost}
          ENVIRONMENT "GTEST_TOTAL_SHARDS=${M_SHARDS};GTEST_SHARD_INDEX=${index}")
        quenmar_tsan_label(${exe} ${test})
      endforeach()
    else()
      add_test(NAME ${exe} COMMAND ${exe})
      set_tests_properties(${exe} PROPERTIES TIMEOUT 300 LABELS ${name} COST ${cost})
      quenmar_tsan_label(${exe} ${exe})
    endif()
  endforeach()
endfunction()
