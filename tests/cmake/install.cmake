# `cmake --install` of this build into a temporary prefix: the layout a desktop expects, and
# the installed game starting from its installed assets.
add_test(NAME scenario.install
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/install_check.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
set_tests_properties(scenario.install PROPERTIES LABELS scenario TIMEOUT 180)
