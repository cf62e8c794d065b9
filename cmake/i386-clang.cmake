# Toolchain for the fuzz build: the same 32-bit x86 target as cmake/i386.cmake, built with clang,
# whose libFuzzer runtime (libclang-rt-14-dev) has an i386 form.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

# As the g++ build, without -flifetime-dse=1, which clang does not know: clang keeps the stores
# made before a constructor runs.
set(VT_ARCH_FLAGS "-m32 -march=i686 -msse2 -mfpmath=sse -ffp-contract=off -fno-omit-frame-pointer")
set(CMAKE_C_FLAGS_INIT "${VT_ARCH_FLAGS}")
# The native list is built at compile time, in more steps than clang allows by default.
set(CMAKE_CXX_FLAGS_INIT "${VT_ARCH_FLAGS} -fconstexpr-steps=100000000")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
