# The balancing report of `zandorix --simulate` (label scenario): a short run's report is a
# well-formed page holding its plots and the charting library, drawn by a browser without
# network where one is installed; the coarse frame rate of a balancing run gives the same
# game as 60 frames a second; bad command lines end with one line and the right exit code.
find_package(Python3 COMPONENTS Interpreter)
set(check_report ${CMAKE_CURRENT_SOURCE_DIR}/support/check_report.py)
set(report_work ${CMAKE_CURRENT_BINARY_DIR}/report-data)
set(report_env "ZANDORIX_GENERATED_ASSETS=${CMAKE_BINARY_DIR}/assets;ASAN_OPTIONS=detect_leaks=0")
if(Python3_FOUND)
  add_test(NAME report.html_self_contained
           COMMAND bash -c "set -e; rm -rf \"$2\"; mkdir -p \"$2\"; \"$0\" --simulate 0.25 --strategy best-return --circles-per-second 4 --report \"$2/r.html\" 2>\"$2/err\"; \"$1\" \"$3\" html \"$2/r.html\"; ls -A \"$2\" | grep -qvx -e r.html -e err && { echo 'files left beside the report:'; ls -A \"$2\"; exit 1; }; exit 0"
                   $<TARGET_FILE:zandorix> ${Python3_EXECUTABLE} ${report_work}/html ${check_report})
  add_test(NAME report.frame_rates_agree
           COMMAND bash -c "set -e; rm -rf \"$2\"; mkdir -p \"$2\"; for f in 6 60; do \"$0\" --simulate 0.1 --frame-rate $f --report \"$2/r$f.csv\" 2>/dev/null; done; \"$1\" \"$3\" agree \"$2/r6.csv\" \"$2/r60.csv\""
                   $<TARGET_FILE:zandorix> ${Python3_EXECUTABLE} ${report_work}/rates ${check_report})
  set_tests_properties(report.html_self_contained report.frame_rates_agree PROPERTIES LABELS scenario TIMEOUT 240
                       ENVIRONMENT "${report_env}")
  find_program(ZANDORIX_CHROMIUM NAMES chromium chromium-browser)
  if(ZANDORIX_CHROMIUM)
    add_test(NAME report.drawn_offline
             COMMAND bash -c "set -e; rm -rf \"$2\"; mkdir -p \"$2\"; \"$0\" --simulate 0.25 --report \"$2/r.html\" 2>/dev/null; \"$1\" \"$3\" render \"$2/r.html\" \"$4\""
                     $<TARGET_FILE:zandorix> ${Python3_EXECUTABLE} ${report_work}/render ${check_report}
                     ${ZANDORIX_CHROMIUM})
    set_tests_properties(report.drawn_offline PROPERTIES LABELS scenario TIMEOUT 240 ENVIRONMENT "${report_env}")
  else()
    message(STATUS "report.drawn_offline skipped: no chromium (scripts/setup.sh installs it)")
  endif()
endif()
add_test(NAME report.bad_input
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/report_bad_input.sh $<TARGET_FILE:zandorix>
                 ${report_work}/bad)
set_tests_properties(report.bad_input PROPERTIES LABELS scenario TIMEOUT 120 ENVIRONMENT "${report_env}")

# Export, import, dated backups and their restore, through the real game's command line; the
# games kept by two jobs of one day, under any clock and in any folder name.
find_program(ZANDORIX_SQLITE3 NAMES sqlite3)
if(ZANDORIX_SQLITE3)
  add_test(NAME saves.move_and_restore
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/save_jobs.sh $<TARGET_FILE:zandorix>
                   ${CMAKE_CURRENT_BINARY_DIR}/save-jobs-data)
  add_test(NAME saves.kept_games COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/kept_games.sh
                                          $<TARGET_FILE:zandorix> ${CMAKE_CURRENT_BINARY_DIR}/kept-games-data)
  add_test(NAME saves.tools_take_what_the_game_saves
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/save_checks.sh $<TARGET_FILE:zandorix>
                   ${CMAKE_CURRENT_BINARY_DIR}/save-checks-data)
  set_tests_properties(saves.move_and_restore saves.kept_games saves.tools_take_what_the_game_saves PROPERTIES
                       LABELS scenario TIMEOUT 280
                       ENVIRONMENT "${report_env}")
endif()
