# Shared helpers for the project's own targets.

# The repository root, also when this file is included from elsewhere.
get_filename_component(WC_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# The game's assets as the build makes them (cmake/GameAssets.cmake): a
# folder and the same files in a zip archive.
set(WC_BUILD_ASSETS ${CMAKE_BINARY_DIR}/assets)
set(WC_GAME_ARCHIVE ${CMAKE_BINARY_DIR}/game.zip)

# wc_use_build_assets(target): the program starts with the build's staged
# assets as its asset source (tests/support/BuildAssets.cpp) and is built
# after them.
function(wc_use_build_assets target)
  target_sources(${target} PRIVATE ${WC_ROOT}/tests/support/BuildAssets.cpp)
  target_compile_definitions(${target} PRIVATE WC_BUILD_ASSETS="${WC_BUILD_ASSETS}"
    WC_GAME_ARCHIVE="${WC_GAME_ARCHIVE}")
  target_link_libraries(${target} PRIVATE wc_engine_base)
  add_dependencies(${target} wc_assets)
endfunction()

# The libFuzzer executables (clang only; the sanitized corpus replays are
# built with every compiler). Debian's libFuzzer runtime is built against
# GCC's C++ library, so the libc++ toolchain turns them off.
option(WC_LIBFUZZER "Build the libFuzzer executables when the compiler is clang" ON)

# The reference service and the tests that run it or another cpp-httplib
# server. Debian's cpp-httplib is a compiled library built against GCC's
# C++ library, so the libc++ toolchain leaves them out.
option(WC_REFERENCE_SERVICE "Build the reference service and the tests that use cpp-httplib" ON)
# The service's PostgreSQL back end (libpq). Cross builds leave it out:
# Debian's libpq-dev is not multi-arch, so the target's copy would replace
# the host's.
option(WC_POSTGRES "Build the reference service's PostgreSQL back end" ON)

# Warnings on and fatal for our own code only.
function(wc_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Werror)
endfunction()

# The environment of the tests that run under AddressSanitizer and
# UndefinedBehaviorSanitizer. LeakSanitizer stops the program's threads
# from a tracer started by clone (memory shared, not a thread) and ptrace,
# which qemu-user refuses (EINVAL): under an emulator (the
# arm64 cross build) the sanitized tests run with leak detection off, and
# the skipped test sanitizer_leak_checks_not_under_emulator says so.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(WC_SANITIZER_ENV "ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1")
else()
  set(WC_SANITIZER_ENV "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endif()

# Every library of ours has an include root of its own under
# WC_INCLUDE_ROOT that holds only its own headers, at the paths they are
# included by ("engine/Node.h" -> <root>/wc_engine/engine/Node.h, a link
# to the header). A target sees the roots of what it links and the headers
# of its own folders that no library owns; nothing else of the tree.
set(WC_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# The folders and the library of a header are decided when the whole tree
# is known (wc_stage_headers, at the end of the top directory):
#  - a header named in a library's HEADERS belongs to that library;
#  - else a header whose base name is a source's of a library in the same
#    folder belongs to that library, one whose base name is a program's
#    source (tools, tests) to no library;
#  - else (header-only) it belongs to the first library, in the order they
#    are defined, whose sources in the folder (or the headers named like
#    them) include it, directly or through the folder's other headers;
#    one that none of them includes belongs to the folder's first library,
#    the one the folder's later libraries build on (tools/depcheck checks
#    such a loose header's own includes where it is included).
# The headers that no library owns are staged per folder
# (<root>/folder.<path with dots>/<path>/...) for the targets of that
# folder and those that name it in wc_include_folders.

# wc_library(name SOURCES ... DEPS ... [HEADERS ...]): a static library of
# ours with its own include root.
function(wc_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;HEADERS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${WC_INCLUDE_ROOT}/${name})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  set(claimed)
  foreach(header IN LISTS A_HEADERS)
    get_filename_component(header "${header}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND claimed "${header}")
  endforeach()
  set_property(TARGET ${name} PROPERTY WC_HEADERS "${claimed}")
  set_property(GLOBAL APPEND PROPERTY WC_LIBRARIES ${name})
  wc_warnings(${name})
endfunction()

# The include root of the headers of `folder` (relative to the repository
# root) that no library owns.
function(wc_folder_root folder out)
  string(REPLACE "/" "." dotted "${folder}")
  set(${out} ${WC_INCLUDE_ROOT}/folder.${dotted} PARENT_SCOPE)
endfunction()

# wc_include_folders(target folder ...): the target also sees the headers
# of these folders that no library owns (the shared fixtures of tests).
function(wc_include_folders target)
  foreach(folder IN LISTS ARGN)
    wc_folder_root(${folder} root)
    target_include_directories(${target} PRIVATE ${root})
  endforeach()
endfunction()

include(StageHeaders)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL wc_stage_headers)

# wc_test(name SOURCES ... DEPS ...): a GoogleTest executable registered
# with CTest case by case.
include(GoogleTest)
function(wc_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} wc_test_files GTest::gtest GTest::gtest_main)
  wc_warnings(${name})
  # Tells the few checks that qemu-user cannot carry out to skip themselves.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    target_compile_definitions(${name} PRIVATE WC_TESTS_UNDER_EMULATOR=1)
  endif()
  wc_use_build_assets(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES FIXTURES_REQUIRED wc_source_tree)
endfunction()

# wc_bench(name SOURCES ... DEPS ...): a Google Benchmark executable, built
# only by the "benchmarks" target.
if(NOT TARGET benchmarks)
  add_custom_target(benchmarks)
endif()
function(wc_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  wc_use_build_assets(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(benchmarks ${name})
endfunction()
