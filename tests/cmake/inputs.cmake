# Scripts and scenes that are folders, pipes, devices or huge files: one line and exit 1.
add_test(NAME scenario.unreadable-inputs
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/unreadable_inputs.sh $<TARGET_FILE:zandorix>
                 ${CMAKE_CURRENT_BINARY_DIR}/unreadable-inputs)
set_tests_properties(scenario.unreadable-inputs PROPERTIES LABELS scenario TIMEOUT 200
                     ENVIRONMENT "ZANDORIX_GENERATED_ASSETS=${CMAKE_BINARY_DIR}/assets")
