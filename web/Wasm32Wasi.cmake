# Debian's clang 22 for WebAssembly with the WASI system interface: the C library (wasi-libc) and
# libc++ live under /usr as Debian installs them.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-22)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_SYSROOT /usr)
# clang 22 calls the triple wasm32-wasip1, but Debian's libraries are in the wasm32-wasi folders,
# which only the old name finds. -Wno-deprecated silences the driver's warning about the name (and
# would hide a deprecated call, which the desktop build of the same sources still reports).
# The core reports refusals as values, so no exception is thrown across it.
set(CMAKE_CXX_FLAGS_INIT "-Wno-deprecated -fno-exceptions")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
