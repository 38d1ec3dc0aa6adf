# The Debian package: scripts/package.sh builds it in a release tree of this test's own
# (package-test/tree, kept between runs so a run only rebuilds what changed), and the check
# unpacks it and runs what distributions run (lintian, appstreamcli, desktop-file-validate).
add_test(NAME package.deb
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/package_check.sh ${CMAKE_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/package-test ${PROJECT_VERSION})
set_tests_properties(package.deb PROPERTIES LABELS package TIMEOUT 900 PROCESSORS 4
                     ENVIRONMENT "ZANDORIX_PACKAGE_JOBS=4")

# The home page is a build setting that lands unescaped in the software centre's XML and the
# package's control file: anything but a plain https link without a closing slash stops the
# configuration with the setting's message.
set(refused_homepages
    http "http://zandorix.example"
    ampersand "https://zandorix.example/?a=1&b=2"
    angle "https://zandorix.example/<b>"
    slash "https://zandorix.example/")
list(LENGTH refused_homepages n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET refused_homepages ${i} kind)
  list(GET refused_homepages ${j} link)
  add_test(NAME config.homepage_refused.${kind}
           COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${CMAKE_BINARY_DIR}/homepage-checks/${kind}
                   -G ${CMAKE_GENERATOR} -DZANDORIX_DESKTOP=OFF -DZANDORIX_TESTS=OFF "-DZANDORIX_HOMEPAGE=${link}")
  set_tests_properties(config.homepage_refused.${kind} PROPERTIES LABELS config TIMEOUT 120
                       PASS_REGULAR_EXPRESSION "ZANDORIX_HOMEPAGE must be an https link")
endforeach()
