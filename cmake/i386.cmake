# Toolchain for the 32-bit x86 build: compiled script programs are i386 machine code run in place.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

# SSE maths, not x87, so truncations and roundings are the same on every thread.
# -flifetime-dse=1: objects rely on the zero-filled memory they are built in.
set(VT_ARCH_FLAGS "-m32 -march=i686 -msse2 -mfpmath=sse -ffp-contract=off -fno-omit-frame-pointer -flifetime-dse=1")
set(CMAKE_C_FLAGS_INIT "${VT_ARCH_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${VT_ARCH_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
