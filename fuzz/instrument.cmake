# Compiler flags of a fuzzing build (VELMORAN_FUZZ=ON), for every object in
# it: libFuzzer's coverage hooks with AddressSanitizer and
# UndefinedBehaviorSanitizer, or, with VELMORAN_FUZZ_COVERAGE, clang's
# source-based coverage for measuring what a corpus reaches.
# FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION lowers the readers' pixel ceiling.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VELMORAN_FUZZ needs clang for libFuzzer: configure with "
                      "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()
option(VELMORAN_FUZZ_COVERAGE "Fuzz targets that record source coverage instead of running under sanitizers" OFF)

add_compile_definitions(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
if(VELMORAN_FUZZ_COVERAGE)
  add_compile_options(-fprofile-instr-generate -fcoverage-mapping)
  add_link_options(-fprofile-instr-generate)
else()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
