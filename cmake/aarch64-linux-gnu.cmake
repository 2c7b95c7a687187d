# Cross-compiles mintid for Linux arm64 (64-bit ARM) with Debian's
# g++-aarch64-linux-gnu; the tests run under qemu-aarch64-static.
set(MINTID_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(MINTID_QEMU qemu-aarch64-static)
set(MINTID_DEB_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
