# Lint: the sources keep the project's format (.clang-format) and pass its clang-tidy checks
# (.clang-tidy). Label `lint`; skipped where the tools are missing.
find_program(ZANDORIX_CLANG_FORMAT NAMES clang-format clang-format-14)
find_program(ZANDORIX_CLANG_TIDY NAMES clang-tidy clang-tidy-14)
set(lint_folders economy persistence progression screens language audio platform app tools bench tests)
# One text with spaces: a list's semicolons inside the shell command would end find's folders
# at the first one.
string(REPLACE ";" " " lint_folders "${lint_folders}")
if(ZANDORIX_CLANG_FORMAT)
  add_test(NAME lint.format
           COMMAND bash -c "find ${lint_folders} \\( -name '*.cpp' -o -name '*.h' \\) -print0 | xargs -0 \"$0\" --dry-run -Werror"
                   ${ZANDORIX_CLANG_FORMAT}
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(lint.format PROPERTIES LABELS lint TIMEOUT 120)
endif()
if(ZANDORIX_CLANG_TIDY)
  # The game and its front ends, against the compile commands of this build (the browser's
  # own files are built by Emscripten only, so they have none here).
  add_test(NAME lint.tidy
           COMMAND bash -c "out=$(find economy persistence progression screens language audio platform app -path app/web -prune -o -name '*.cpp' -print0 | xargs -0 -P 8 -n 4 \"$0\" -p \"$1\" --quiet 2>/dev/null | grep 'warning:' | sort -u); if [ -n \"$out\" ]; then echo \"$out\"; exit 1; fi"
                   ${ZANDORIX_CLANG_TIDY} ${CMAKE_BINARY_DIR}
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(lint.tidy PROPERTIES LABELS lint TIMEOUT 600)
endif()
# The include rule of docs/architecture.md: which folders may include which, and that only
# app/ and tools/ include device libraries. The self-test plants one breach of each kind in a
# scratch tree and fails unless every one is reported.
add_test(NAME lint.includes COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/check_includes.sh ${CMAKE_SOURCE_DIR})
add_test(NAME lint.includes_self_test COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/check_includes.sh --self-test)
set_tests_properties(lint.includes lint.includes_self_test PROPERTIES LABELS lint TIMEOUT 60)
# One helper for each repeated mechanism: a rename, SQLite's backup interface and a channel
# weighed by an alpha are written out in their helper only (tests/support/check_one_helper.py
# names them). The self-test plants a second copy of each form in a scratch tree and fails
# unless every one is reported.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME lint.one_helper COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/support/check_one_helper.py
                                      ${CMAKE_SOURCE_DIR})
add_test(NAME lint.one_helper_self_test COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/support/check_one_helper.py
                                                --self-test)
set_tests_properties(lint.one_helper lint.one_helper_self_test PROPERTIES LABELS lint TIMEOUT 60)
# The game is built for plain x86-64: only the span routines of eight pixels a step may hold
# AVX2 code (tests/support/check_span_widths.py reads the built game's instructions). The
# self-test reads an object with planted leaks and fails unless exactly those are reported.
if(TARGET zandorix_desktop AND CMAKE_OBJDUMP AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  add_library(planted_span_leak OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/support/planted/SpanLeak.cpp)
  add_test(NAME lint.span_widths COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/support/check_span_widths.py
                                         ${CMAKE_OBJDUMP} $<TARGET_FILE:zandorix>)
  add_test(NAME lint.span_widths_self_test
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/support/check_span_widths.py --self-test
                   ${CMAKE_OBJDUMP} $<TARGET_OBJECTS:planted_span_leak>)
  set_tests_properties(lint.span_widths lint.span_widths_self_test PROPERTIES LABELS lint TIMEOUT 120)
endif()
# Every saved key is spelled once outside the tests, in the key table: the checker takes the
# keys from the game's own table and scans the source folders. The self-test adds a source
# that spells one key again and fails unless exactly that key is reported.
add_executable(check_saved_keys ${CMAKE_CURRENT_SOURCE_DIR}/support/CheckSavedKeys.cpp)
target_link_libraries(check_saved_keys PRIVATE zandorix_game)
add_test(NAME lint.saved_keys COMMAND check_saved_keys ${CMAKE_SOURCE_DIR})
add_test(NAME lint.saved_keys_self_test
         COMMAND bash -c "out=$(\"$0\" \"$1\" \"$2\"); rc=$?; echo \"$out\"; [ $rc -eq 1 ] && [ \"$(echo \"$out\" | wc -l)\" -eq 1 ] && echo \"$out\" | grep -q '^the saved key \"Diamond\" is spelled in 2 sources: persistence/SaveKeys.cpp tests/support/planted/SecondSpelling.cpp;'"
                 $<TARGET_FILE:check_saved_keys> ${CMAKE_SOURCE_DIR}
                 ${CMAKE_CURRENT_SOURCE_DIR}/support/planted/SecondSpelling.cpp)
set_tests_properties(lint.saved_keys lint.saved_keys_self_test PROPERTIES LABELS lint TIMEOUT 60)
