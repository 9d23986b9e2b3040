# Cross build for 64-bit Windows with mingw-w64 (Debian: g++-mingw-w64-x86-64):
#   cmake -S . -B build-mingw --toolchain cmake/mingw-w64-x86_64.cmake
# Add -DCMAKE_CROSSCOMPILING_EMULATOR=wine64 (its full path, e.g.
# /usr/lib/wine/wine64) to run the tests under wine, or the list
# "setarch;x86_64;-R;/usr/lib/wine/wine64" for wine without address
# randomization, under which it sometimes fails to start (README.md).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# The posix thread model, which std::mutex (and so GoogleTest) needs.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Headers, libraries and packages of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program carries its C++ runtime, so it runs without the DLLs of the
# cross compiler on its path.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
