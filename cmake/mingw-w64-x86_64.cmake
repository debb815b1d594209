# Cross-builds for 64-bit Windows with Debian's mingw-w64, in its POSIX
# thread model (std::thread and std::mutex on winpthreads): the compilers are
# named with -posix explicitly, whatever the system's default for the plain
# names is. Programs built here run on Linux through Wine
# (cmake/wine-run.sh), which CMake uses for build-time tools and test
# discovery.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_PREFIX_PATH=SDL2_PREFIX ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "archive indexer")
set(CMAKE_STRIP ${MINGW_TRIPLE}-strip CACHE FILEPATH "symbol stripper")

# Libraries and headers of the target only: the mingw-w64 sysroot and the
# prefixes given in CMAKE_PREFIX_PATH (SDL2, GoogleTest); programs from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A program needs no DLL of the compiler's: -static links the C and C++
# runtimes, winpthreads and zlib in. Libraries named by their full path, as
# SDL2's import library is, still link as given, so SDL2.dll is the one DLL
# that ships beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Programs built here run under Wine in a prefix inside the build folder.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
