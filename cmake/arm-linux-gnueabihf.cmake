# Cross-compiles mintid for Linux armhf (32-bit ARM, hard float) with Debian's
# g++-arm-linux-gnueabihf; the tests run under qemu-arm-static.
set(MINTID_CROSS_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(MINTID_QEMU qemu-arm-static)
set(MINTID_DEB_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
