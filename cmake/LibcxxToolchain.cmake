# Clang with LLVM's C++ library (libc++), the C++ library of the Android
# toolchain: `make check-libcxx` builds the game and its tests with it.
# The compilers are the Debian packages clang-19 and libc++-19-dev /
# libc++abi-19-dev (scripts/bootstrap-libcxx installs them).
set(WC_LLVM_VERSION 19 CACHE STRING "Version of the Debian clang and libc++ packages")
find_program(CMAKE_C_COMPILER NAMES clang-${WC_LLVM_VERSION} REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES clang++-${WC_LLVM_VERSION} REQUIRED)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-stdlib=libc++")
# Debian's libFuzzer runtime is built against GCC's C++ library and does not
# link with libc++ (the sanitized corpus replays are built all the same).
set(WC_LIBFUZZER OFF CACHE BOOL "Build the libFuzzer executables when the compiler is clang")
# Debian's cpp-httplib is compiled against GCC's C++ library: the reference
# service and the tests that run a cpp-httplib server are left out.
set(WC_REFERENCE_SERVICE OFF CACHE BOOL "Build the reference service and the tests that use cpp-httplib")
