# Toolchain for the 32-bit little-endian MIPS build, the console's kind of
# processor: pointers and `long` are 4 bytes there, so this build shows
# whether anything in the system depends on the host's 64-bit widths.
#
#   scripts/setup-mipsel         # once: cross compiler, qemu-user, the libraries
#   cmake -S . -B build-mipsel --toolchain cmake/mipsel-linux-gnu.cmake
#   cmake --build build-mipsel -j2
#   ctest --test-dir build-mipsel -L emulated    # under qemu-mipsel
#
# scripts/test-mipsel does all of that. The compiler and the C and C++
# libraries are Debian's cross toolchain (crossbuild-essential-mipsel, under
# /usr/mipsel-linux-gnu). The libraries of the system (libpng, libjpeg, zlib,
# FreeType, libcrypt, GoogleTest) are Debian's mipsel packages unpacked into
# ZORVEL_MIPSEL_LIBRARIES by scripts/setup-mipsel: installed through multiarch
# they would have to match the host's installed versions of the C library's
# packages exactly, which the archive does not always offer.
#
# Programs and tests run under user-mode emulation: CMake puts the emulator
# (CMAKE_CROSSCOMPILING_EMULATOR) in front of every test, and the tests that
# start zorvel themselves prepend it too (ZORVEL_PROGRAM_LAUNCHER).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(CMAKE_LIBRARY_ARCHITECTURE mipsel-linux-gnu)

set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mipsel-linux-gnu-g++)

if(NOT ZORVEL_MIPSEL_LIBRARIES)
  if(DEFINED ENV{ZORVEL_MIPSEL_LIBRARIES})
    set(ZORVEL_MIPSEL_LIBRARIES $ENV{ZORVEL_MIPSEL_LIBRARIES})
  else()
    set(ZORVEL_MIPSEL_LIBRARIES /opt/zorvel/mipsel-libraries)
  endif()
endif()
set(ZORVEL_MIPSEL_LIBRARIES ${ZORVEL_MIPSEL_LIBRARIES} CACHE PATH "Debian's mipsel libraries, unpacked")
set(ZORVEL_MIPSEL_C_LIBRARY /usr/mipsel-linux-gnu)
if(NOT EXISTS ${ZORVEL_MIPSEL_LIBRARIES}/usr/include/png.h)
  message(FATAL_ERROR "No mipsel libraries in ${ZORVEL_MIPSEL_LIBRARIES}: run scripts/setup-mipsel first")
endif()
# Try-compiles see the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZORVEL_MIPSEL_LIBRARIES)

# find_package looks for libraries and headers only there, programs on the host.
set(CMAKE_FIND_ROOT_PATH ${ZORVEL_MIPSEL_LIBRARIES} ${ZORVEL_MIPSEL_C_LIBRARY})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# (PulseAudio, which SDL2 links, keeps a library of its own in a subfolder.)
set(zorvel_mipsel_library_directories
  ${ZORVEL_MIPSEL_LIBRARIES}/usr/lib/mipsel-linux-gnu
  ${ZORVEL_MIPSEL_LIBRARIES}/lib/mipsel-linux-gnu
  ${ZORVEL_MIPSEL_LIBRARIES}/usr/lib/mipsel-linux-gnu/pulseaudio)
# The libraries' headers come after the C library's (-idirafter), so that
# nothing of theirs can stand in for a header of the compiler's own; the
# libraries link from their folders, and what they need in turn is found there.
set(zorvel_mipsel_compile_flags
  "-idirafter ${ZORVEL_MIPSEL_LIBRARIES}/usr/include/mipsel-linux-gnu -idirafter ${ZORVEL_MIPSEL_LIBRARIES}/usr/include")
set(zorvel_mipsel_link_flags "")
foreach(directory ${zorvel_mipsel_library_directories})
  string(APPEND zorvel_mipsel_link_flags " -L${directory} -Wl,-rpath-link,${directory}")
endforeach()
set(CMAKE_C_FLAGS_INIT "${zorvel_mipsel_compile_flags}")
set(CMAKE_CXX_FLAGS_INIT "${zorvel_mipsel_compile_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${zorvel_mipsel_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${zorvel_mipsel_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${zorvel_mipsel_link_flags}")

# qemu-mipsel with the cross C library as its root (the dynamic loader and
# libc, libstdc++) and the unpacked libraries on the loader's path.
find_program(ZORVEL_QEMU_MIPSEL qemu-mipsel)
if(ZORVEL_QEMU_MIPSEL)
  string(REPLACE ";" ":" zorvel_mipsel_library_path "${zorvel_mipsel_library_directories}")
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${ZORVEL_QEMU_MIPSEL} -L ${ZORVEL_MIPSEL_C_LIBRARY} -E LD_LIBRARY_PATH=${zorvel_mipsel_library_path})
endif()
