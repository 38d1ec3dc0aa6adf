# The wandering player: seeded runs of a curious new player through the whole guide, each
# launch a new game on the run's data folder. Twenty entries of 10 seeds run side by side;
# scripts/wander.sh plays many more.
add_executable(wander ${CMAKE_CURRENT_SOURCE_DIR}/wander/Wander.cpp)
target_include_directories(wander PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(wander PRIVATE zandorix_frontend)
# Each launch saves every frame and waits for the disk: the runs' folders go to memory where
# the machine has it.
string(MD5 wander_tree "${CMAKE_BINARY_DIR}")
if(IS_DIRECTORY /dev/shm)
  set(wander_work /dev/shm/zandorix-wander-${wander_tree})
else()
  set(wander_work ${CMAKE_CURRENT_BINARY_DIR}/wander-data)
endif()
foreach(part RANGE 0 19)
  math(EXPR first "${part} * 10 + 1")
  math(EXPR last "${first} + 9")
  add_test(NAME scenario.wander.${part}
           COMMAND wander --seeds ${first}-${last} --work ${wander_work}/${part})
  set_tests_properties(scenario.wander.${part} PROPERTIES LABELS scenario TIMEOUT 200
                       ENVIRONMENT "ZANDORIX_GENERATED_ASSETS=${CMAKE_BINARY_DIR}/assets")
endforeach()
