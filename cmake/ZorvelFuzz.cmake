# Fuzz targets (ZORVEL_FUZZ): libFuzzer, so only with clang and only when it
# can link -fsanitize=fuzzer. The whole build is then instrumented for
# coverage (fuzzer-no-link) and built with AddressSanitizer and UBSan, so that
# the fuzzer sees into the code it drives and every fault stops it.
set(ZORVEL_FUZZ_ENABLED OFF)
if(ZORVEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(WARNING "ZORVEL_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++); no fuzz targets")
  else()
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
    set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
    check_cxx_source_compiles(
      "#include <cstddef>
       #include <cstdint>
       extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }"
      ZORVEL_HAVE_LIBFUZZER)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(ZORVEL_HAVE_LIBFUZZER)
      set(ZORVEL_FUZZ_ENABLED ON)
      set(ZORVEL_SANITIZE ON)
      add_compile_options(-fsanitize=fuzzer-no-link)
    else()
      message(WARNING "clang cannot link -fsanitize=fuzzer (libclang-rt-dev missing?); no fuzz targets")
    endif()
  endif()
endif()
