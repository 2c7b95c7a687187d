# Hardening of the Linux programs that ship, as Debian's dpkg-buildflags hardens a package
# built with hardening=+all: stack protector, fortified libc calls, format checks, stack
# clash protection, control-flow protection on x86, read-only relocations bound at start,
# and position-independent executables; fully static programs become static PIEs where the
# toolchain can link one. The release presets and the builds that test them turn it on.
#
# Sets MINTID_STATIC_LINK_OPTION, the link option of a fully static program.
option(MINTID_HARDEN "Harden the Linux programs as Debian's hardening=+all does" OFF)

set(MINTID_STATIC_LINK_OPTION -static)
if(NOT MINTID_HARDEN OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()
if(MINTID_SANITIZE OR MINTID_FUZZ)
  message(FATAL_ERROR "MINTID_HARDEN is for the shipped builds, not with the sanitizers or fuzzers")
endif()

add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
# glibc fortifies only optimised code, and warns when asked to without optimisation.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  add_compile_options(-fcf-protection)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)

# Every symbol bound at start (-z now) costs start-up time: the programs import only what
# they call.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(LINKER:--gc-sections LINKER:--as-needed)

if(NOT MINTID_STATIC)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  return()
endif()

# A static PIE needs the C library's self-relocating start file (rcrt1.o), which not every
# architecture's libc has (Debian's armhf has none): there the programs stay plain static
# executables. CMake's own PIE flag (-pie) would override -static-pie, so the compile flag
# is given here instead.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fPIE)
set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
check_cxx_source_compiles("int main() { return 0; }" MINTID_HAS_STATIC_PIE)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(MINTID_HAS_STATIC_PIE)
  add_compile_options(-fPIE)
  set(MINTID_STATIC_LINK_OPTION -static-pie)
else()
  message(STATUS "No static PIE for ${CMAKE_SYSTEM_PROCESSOR}: the static programs are not position independent")
endif()
