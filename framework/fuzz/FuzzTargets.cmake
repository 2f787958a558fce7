# Included by the main build: when clang++ is on the machine, the target
# `fuzz_targets` builds the two libFuzzer targets of this folder with it, in
# <build>/fuzz. It is not part of the default build (the suite replays the
# corpus without clang, see tests/framework/FuzzReplayTest.cpp):
#
#   cmake --build build --target fuzz_targets
#   build/fuzz/rtf_reader_fuzzer -max_total_time=60 framework/fuzz/corpus/rtf
#   build/fuzz/container_reader_fuzzer -max_total_time=60 framework/fuzz/corpus/container
find_program(IB_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
if(IB_CLANGXX)
  include(ExternalProject)
  ExternalProject_Add(fuzz_targets
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${IB_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE
    EXCLUDE_FROM_ALL TRUE)
endif()
