# The Debian package: scripts/package.sh builds it in a release tree of this test's own
# (package-test/tree, kept between runs so a run only rebuilds what changed), and the check
# unpacks it and runs what distributions run (lintian, appstreamcli, desktop-file-validate).
add_test(NAME package.deb
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/package_check.sh ${CMAKE_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/package-test ${PROJECT_VERSION})
set_tests_properties(package.deb PROPERTIES LABELS package TIMEOUT 900 PROCESSORS 4
                     ENVIRONMENT "ZANDORIX_PACKAGE_JOBS=4")
