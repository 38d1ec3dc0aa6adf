# Durability of the saved game: power cuts, injected I/O errors and kills of the running
# game (label crash), and the fuzzer of the packed arrays (label fuzz). Each is bounded to a
# few minutes.

set(durability ${CMAKE_CURRENT_SOURCE_DIR}/persistence/durability)
foreach(name power_cut io_errors kill)
  if(name STREQUAL power_cut)
    set(src PowerCut.cpp)
  elseif(name STREQUAL io_errors)
    set(src IoErrors.cpp)
  else()
    set(src Kill.cpp)
  endif()
  add_executable(persistence_${name} ${durability}/${src} ${durability}/FaultVfs.cpp)
  target_include_directories(persistence_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${durability})
  target_link_libraries(persistence_${name} PRIVATE zandorix_frontend)
endforeach()

add_test(NAME crash.power_cut COMMAND persistence_power_cut --cuts 400)
add_test(NAME crash.power_cut_without_sync COMMAND persistence_power_cut --cuts 60 --synchronous off --expect-loss)
add_test(NAME crash.io_errors COMMAND persistence_io_errors)
add_test(NAME crash.kill COMMAND persistence_kill --game $<TARGET_FILE:zandorix> --kills 1000 --deadline 240
                                 --work ${CMAKE_CURRENT_BINARY_DIR}/kill-data)
set_tests_properties(crash.power_cut crash.power_cut_without_sync crash.io_errors PROPERTIES LABELS crash TIMEOUT 300)
set_tests_properties(crash.kill PROPERTIES LABELS crash TIMEOUT 300 RUN_SERIAL TRUE
                     ENVIRONMENT "ZANDORIX_GENERATED_ASSETS=${CMAKE_BINARY_DIR}/assets;ASAN_OPTIONS=detect_leaks=0")
