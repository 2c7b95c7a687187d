# Cross-compiles mintid for Linux i386 (32-bit x86) with Debian's
# g++-i686-linux-gnu; the tests run under qemu-i386-static.
set(MINTID_CROSS_TRIPLET i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINTID_QEMU qemu-i386-static)
set(MINTID_DEB_ARCHITECTURE i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
