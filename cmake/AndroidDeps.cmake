# Where the Android build finds its libraries. WC_ANDROID_DEPS holds one
# install prefix per ABI (android/build-deps makes them from Debian's
# source packages): SDL2 (shared: SDL's activity loads libSDL2.so), and
# static SDL2_ttf, SDL2_image, SDL2_mixer, FreeType, libcurl, OpenSSL 3,
# libzip and libqrencode, each with its pkg-config file. The NDK's
# toolchain file sets ANDROID and ANDROID_ABI.
set(WC_ANDROID_DEPS "${WC_ROOT}/android/deps" CACHE PATH
  "Install prefixes of the Android libraries, one per ABI")
set(WC_ANDROID_PREFIX "${WC_ANDROID_DEPS}/${ANDROID_ABI}")
if(NOT EXISTS "${WC_ANDROID_PREFIX}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "No Android libraries for ${ANDROID_ABI} in ${WC_ANDROID_PREFIX}: "
    "run android/build-deps first (README.md, \"Android\").")
endif()

# The toolchain searches only its find roots: add the prefix to them.
list(APPEND CMAKE_FIND_ROOT_PATH "${WC_ANDROID_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${WC_ANDROID_PREFIX}")
set(OPENSSL_ROOT_DIR "${WC_ANDROID_PREFIX}")
set(OPENSSL_USE_STATIC_LIBS TRUE)

# The host's pkg-config reads the prefix's files only, and with --static
# names the libraries that the static archives need in turn.
set(ENV{PKG_CONFIG_LIBDIR} "${WC_ANDROID_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)
