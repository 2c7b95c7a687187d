# The part every Linux cross toolchain file shares. The including file sets
# MINTID_CROSS_TRIPLET (the Debian cross compiler's prefix), CMAKE_SYSTEM_PROCESSOR,
# MINTID_QEMU (the user-mode emulator that runs the tests) and MINTID_DEB_ARCHITECTURE.
# At run time the target's libraries come from Debian's multiarch packages (libc6:<arch>,
# libstdc++6:<arch>), never from the cross toolchain's own root: two loaders in one test
# run make forked children crash or hang.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${MINTID_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${MINTID_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${MINTID_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under the emulator; the programs they start run through the kernel's
# binfmt_misc entries for the same emulator (.ci/foreign-architectures sets them up).
find_program(MINTID_QEMU_PROGRAM ${MINTID_QEMU})
if(MINTID_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MINTID_QEMU_PROGRAM})
endif()
