# Durability of the saved game: power cuts, injected I/O errors and kills of the running
# game (label crash), and the fuzzer of the packed arrays (label fuzz). Each is bounded to a
# few minutes.

set(durability ${CMAKE_CURRENT_SOURCE_DIR}/persistence/durability)
foreach(name power_cut io_errors kill pairs)
  if(name STREQUAL power_cut)
    set(src PowerCut.cpp)
  elseif(name STREQUAL io_errors)
    set(src IoErrors.cpp)
  elseif(name STREQUAL pairs)
    set(src Pairs.cpp)
  else()
    set(src Kill.cpp)
  endif()
  add_executable(persistence_${name} ${durability}/${src} ${durability}/FaultVfs.cpp)
  target_include_directories(persistence_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${durability})
  target_link_libraries(persistence_${name} PRIVATE zandorix_frontend)
endforeach()

add_test(NAME crash.power_cut COMMAND persistence_power_cut --cuts 1000)
add_test(NAME crash.power_cut_without_sync COMMAND persistence_power_cut --cuts 60 --synchronous off --expect-loss)
add_test(NAME crash.io_errors COMMAND persistence_io_errors)
add_test(NAME crash.kill COMMAND persistence_kill --game $<TARGET_FILE:zandorix> --kills 1000 --deadline 280
                                 --work ${CMAKE_CURRENT_BINARY_DIR}/kill-data)
set_tests_properties(crash.power_cut crash.power_cut_without_sync crash.io_errors PROPERTIES LABELS crash TIMEOUT 300)
add_test(NAME crash.kill_in_recovery COMMAND persistence_kill --game $<TARGET_FILE:zandorix> --kills 0 --recoveries 400
                                             --deadline 200 --work ${CMAKE_CURRENT_BINARY_DIR}/kill-recovery-data)
add_test(NAME crash.kill_in_restore COMMAND persistence_kill --game $<TARGET_FILE:zandorix> --kills 0 --restores 200
                                           --deadline 200 --work ${CMAKE_CURRENT_BINARY_DIR}/kill-restore-data)
add_test(NAME crash.pairs COMMAND persistence_pairs --game $<TARGET_FILE:zandorix> --pairs 200
                                 --work ${CMAKE_CURRENT_BINARY_DIR}/pairs-data)
set_tests_properties(crash.kill crash.kill_in_recovery crash.kill_in_restore crash.pairs PROPERTIES LABELS crash TIMEOUT 330 RUN_SERIAL TRUE
                     ENVIRONMENT "ZANDORIX_GENERATED_ASSETS=${CMAKE_BINARY_DIR}/assets;ASAN_OPTIONS=detect_leaks=0")

# The fuzzer is built by clang with libFuzzer in a compile step of its own, so the main
# build keeps its compiler. It is skipped (with a note) where clang or its fuzzer runtime is
# missing, unless ZANDORIX_FUZZ asks for it.
find_program(ZANDORIX_CLANGXX NAMES clang++ clang++-14)
set(fuzz_ok FALSE)
if(ZANDORIX_CLANGXX)
  set(probe ${CMAKE_CURRENT_BINARY_DIR}/fuzz-probe.cpp)
  file(WRITE ${probe} "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND ${ZANDORIX_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe} -o ${probe}.out
                  RESULT_VARIABLE probe_rc OUTPUT_QUIET ERROR_QUIET)
  if(probe_rc EQUAL 0)
    set(fuzz_ok TRUE)
  endif()
endif()
if(NOT fuzz_ok)
  if(ZANDORIX_FUZZ)
    message(FATAL_ERROR "ZANDORIX_FUZZ needs clang++ with libFuzzer (Debian: clang libclang-rt-14-dev)")
  endif()
  message(STATUS "fuzz tests skipped: no clang++ with libFuzzer")
else()
  file(GLOB fuzz_platform CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp)
  set(fuzz_sources ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/PackedPrefsFuzz.cpp ${CMAKE_SOURCE_DIR}/persistence/PackedPrefs.cpp
                   ${fuzz_platform})
  set(fuzz_bin ${CMAKE_CURRENT_BINARY_DIR}/fuzz/packed_prefs_fuzzer)
  add_custom_command(OUTPUT ${fuzz_bin}
                     COMMAND ${ZANDORIX_CLANGXX} -std=c++20 -g -O1 -fno-omit-frame-pointer
                             -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
                             -I${CMAKE_SOURCE_DIR} ${fuzz_sources} -o ${fuzz_bin}
                     DEPENDS ${fuzz_sources} ${CMAKE_SOURCE_DIR}/persistence/PackedPrefs.h
                     COMMENT "Building the packed-array fuzzer with clang" VERBATIM)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
  add_custom_target(fuzz_packed_prefs ALL DEPENDS ${fuzz_bin})
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/packed_prefs)
  set(found ${CMAKE_CURRENT_BINARY_DIR}/fuzz-corpus/packed_prefs)
  file(MAKE_DIRECTORY ${found})
  add_test(NAME fuzz.packed_prefs_seeds COMMAND ${fuzz_bin} -runs=0 ${seeds})
  add_test(NAME fuzz.packed_prefs COMMAND ${fuzz_bin} -max_total_time=60 -print_final_stats=1 ${found} ${seeds})
  set_tests_properties(fuzz.packed_prefs_seeds fuzz.packed_prefs PROPERTIES LABELS fuzz TIMEOUT 180)
endif()

add_test(NAME crash.launches COMMAND bash ${durability}/launches.sh $<TARGET_FILE:zandorix> ${CMAKE_CURRENT_BINARY_DIR}/launches-data)
set_tests_properties(crash.launches PROPERTIES LABELS crash TIMEOUT 120
                     ENVIRONMENT "ZANDORIX_GENERATED_ASSETS=${CMAKE_BINARY_DIR}/assets")

# The unit tests of the store use the fault-injecting VFS too (a read-only start, a full disk).
target_sources(tests_persistence PRIVATE ${durability}/FaultVfs.cpp)
target_include_directories(tests_persistence PRIVATE ${durability})
