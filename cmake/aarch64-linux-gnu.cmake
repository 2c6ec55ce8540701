# Cross build for 64-bit ARM Linux with Debian's cross toolchain
# (crossbuild-essential-arm64) and the arm64 builds of the libraries
# (multiarch: /usr/lib/aarch64-linux-gnu). Tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and packages of the target only; programs of the host.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Runs target programs at build and test time (the generated game data,
# CTest). The dynamic loader and every library come from the multiarch
# tree (/lib/ld-linux-aarch64.so.1, /usr/lib/aarch64-linux-gnu), as for
# the programs the tests start through binfmt_misc. No "-L
# /usr/aarch64-linux-gnu": that tree's C library is the cross toolchain's
# build, not the multiarch one the other libraries were built with, and a
# program loaded from it hangs in its first thread start.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# Debian's name for the target architecture (multiarch packages "<name>:arm64").
set(WC_TARGET_DPKG_ARCH arm64)

# Debian's libpq-dev is not multi-arch: installing the arm64 one would
# remove the host's. The service is built with its SQLite back end only.
set(WC_POSTGRES OFF CACHE BOOL "Build the reference service's PostgreSQL back end")
