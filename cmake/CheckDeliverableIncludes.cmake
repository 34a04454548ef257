# Checks that the deliverables include nothing the console does not have. A
# deliverable (pixmora/, orvane/, strovia/, logon/, tellix/: whichever folders
# exist) may include
#   - the standard C and C++ headers;
#   - the headers of the libraries the system is built on: libpng, libjpeg,
#     zlib, FreeType (also through its FT_..._H macros) and libcrypt;
#   - the console's API headers and module format (platform/console/), the
#     Kernel interface (kernel/kernel.h), the export headers
#     (pixmora/pixmora.h, orvane/orvane.h, strovia/strovia.h) and the
#     desktop's shared rules (desktop/);
#   - the stand-ins of the console SDK's libraries that sit beside the host
#     classes in platform/: the GE command-list kit (GeKit.h, GeCommands.h)
#     and the debug text screen's 8 x 8 font (BitmapFont8x8.h);
#   - its own folder's headers.
# Anything else (POSIX and Linux headers, SDL, the host classes beside the
# console headers in platform/, the start-up program's own headers, tests/)
# exists only on the PC. The build runs this check and stops on a violation:
#   cmake -DZORVEL_SOURCE_DIR=<repository> -P cmake/CheckDeliverableIncludes.cmake
cmake_minimum_required(VERSION 3.22)
if(NOT ZORVEL_SOURCE_DIR)
  get_filename_component(ZORVEL_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
endif()

set(deliverables pixmora orvane strovia logon tellix)

set(standard_c_headers
  assert complex ctype errno fenv float inttypes iso646 limits locale math setjmp signal stdalign stdarg
  stdatomic stdbool stddef stdint stdio stdlib stdnoreturn string tgmath threads time uchar wchar wctype)
set(standard_cpp_headers
  algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
  condition_variable coroutine deque exception execution expected filesystem format forward_list fstream
  functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
  map memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
  scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
  streambuf string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
  unordered_map unordered_set utility valarray variant vector version
  cassert ccomplex cctype cerrno cfenv cfloat cinttypes ciso646 climits clocale cmath csetjmp csignal
  cstdalign cstdarg cstdbool cstddef cstdint cstdio cstdlib cstring ctgmath ctime cuchar cwchar cwctype)
# The libraries' headers, by name or folder.
set(library_header_pattern "^(png\\.h|pngconf\\.h|pnglibconf\\.h|jpeglib\\.h|jerror\\.h|jconfig\\.h|jmorecfg\\.h|zlib\\.h|zconf\\.h|ft2build\\.h|freetype/.*|crypt\\.h)$")
set(project_header_pattern "^(platform/console/[^/]+\\.h|platform/GeKit\\.h|platform/GeCommands\\.h|platform/BitmapFont8x8\\.h|kernel/kernel\\.h|pixmora/pixmora\\.h|orvane/orvane\\.h|strovia/strovia\\.h|desktop/[^/]+\\.h)$")

set(allowed_angled "")
foreach(header ${standard_c_headers})
  list(APPEND allowed_angled ${header}.h)
endforeach()
list(APPEND allowed_angled ${standard_cpp_headers})

set(violations "")
set(checked 0)
foreach(deliverable ${deliverables})
  if(NOT IS_DIRECTORY ${ZORVEL_SOURCE_DIR}/${deliverable})
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${ZORVEL_SOURCE_DIR}
    ${ZORVEL_SOURCE_DIR}/${deliverable}/*.h ${ZORVEL_SOURCE_DIR}/${deliverable}/*.hpp
    ${ZORVEL_SOURCE_DIR}/${deliverable}/*.c ${ZORVEL_SOURCE_DIR}/${deliverable}/*.cpp)
  foreach(source ${sources})
    math(EXPR checked "${checked} + 1")
    get_filename_component(directory ${ZORVEL_SOURCE_DIR}/${source} DIRECTORY)
    file(STRINGS ${ZORVEL_SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      string(REGEX MATCH "include[ \t]*(<[^>]*>|\"[^\"]*\"|[A-Za-z0-9_]+)" target "${line}")
      string(REGEX REPLACE "^include[ \t]*" "" target "${target}")
      set(allowed FALSE)
      if(target MATCHES "^<([^>]+)>$")
        set(header ${CMAKE_MATCH_1})
        if(header IN_LIST allowed_angled OR header MATCHES "${library_header_pattern}")
          set(allowed TRUE)
        endif()
      elseif(target MATCHES "^\"([^\"]+)\"$")
        set(header ${CMAKE_MATCH_1})
        if(header MATCHES "${project_header_pattern}" OR header MATCHES "${library_header_pattern}")
          set(allowed TRUE)
        elseif(NOT header MATCHES "/" AND EXISTS ${directory}/${header})
          # A header of the deliverable's own folder, beside the file ...
          set(allowed TRUE)
        elseif(header MATCHES "^${deliverable}/" AND EXISTS ${ZORVEL_SOURCE_DIR}/${header})
          # ... or named from the repository.
          set(allowed TRUE)
        endif()
      elseif(target MATCHES "^FT_[A-Z0-9_]+_H$")
        # FreeType's own way to name its headers (after ft2build.h).
        set(allowed TRUE)
      endif()
      if(NOT allowed)
        string(APPEND violations "  ${source}: #include ${target}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR
    "Deliverables include headers that exist only on the PC (a deliverable may include the standard C "
    "and C++ headers, libpng, libjpeg, zlib, FreeType and libcrypt, platform/console/, kernel/kernel.h, "
    "the export headers, desktop/, the SDK stand-ins GeKit.h, GeCommands.h and BitmapFont8x8.h and its "
    "own folder's headers):\n${violations}")
endif()
message(STATUS "Deliverable includes: ${checked} files include only what the console has")
