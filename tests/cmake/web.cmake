# Browser tests: the web build (scripts/web.sh into build/web/) played in headless Chromium
# from the system through the pinned driver in tests/web/package-lock.json. Label `web`.
# Nothing here is skipped: without node, npm, Chromium or the web build the tests fail and say
# what is missing.
set(WEB_SITE ${CMAKE_SOURCE_DIR}/build/web)
set(WEB_OUT ${CMAKE_BINARY_DIR}/web)
set(WEB_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/web)
file(MAKE_DIRECTORY ${WEB_OUT})
find_program(ZANDORIX_NODE node)
if(NOT ZANDORIX_NODE)
  set(ZANDORIX_NODE node)
endif()

# The driver into the user's cache (npm ci of the lock file, once per lock file).
add_test(NAME web.driver COMMAND ${ZANDORIX_NODE} ${WEB_TESTS}/driver.mjs install)
set_tests_properties(web.driver PROPERTIES FIXTURES_SETUP web_driver TIMEOUT 600)

# The site itself. The first build compiles the libraries for the browser (cached in the
# user's cache folder afterwards), so it is started first and given long.
# It compiles beside the other tests, with no more jobs than the machine has cores.
cmake_host_system_information(RESULT web_cores QUERY NUMBER_OF_LOGICAL_CORES)
if(web_cores GREATER 8)
  set(web_cores 8)
elseif(web_cores LESS 1)
  set(web_cores 1)
endif()
add_test(NAME web.build COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/web.sh WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(web.build PROPERTIES FIXTURES_SETUP web_site TIMEOUT 3600 COST 100000)

set(web_checks page_loads play second_tab layout damaged_save offline no_storage hidden_tab first_load glyphs phone_page idle new_version
               software)
foreach(check ${web_checks})
  string(REPLACE "_" "-" name ${check})
  add_test(NAME web.${name}
           COMMAND ${ZANDORIX_NODE} ${WEB_TESTS}/${check}.mjs --site ${WEB_SITE} --out ${WEB_OUT}
                   --zandorix $<TARGET_FILE:zandorix>)
  set_tests_properties(web.${name} PROPERTIES FIXTURES_REQUIRED "web_driver;web_site" TIMEOUT 300)
endforeach()
list(TRANSFORM web_checks REPLACE "_" "-")
list(TRANSFORM web_checks PREPEND "web.")
set_tests_properties(web.driver web.build ${web_checks} PROPERTIES LABELS web
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;ZANDORIX_ASSETS=${CMAKE_SOURCE_DIR}/assets;ZANDORIX_GENERATED_ASSETS=${CMAKE_BINARY_DIR}/assets")
# Set after the shared environment, which would replace it.
set_property(TEST web.build APPEND PROPERTY ENVIRONMENT "WEB_JOBS=${web_cores}" "WEB_LIBS_JOBS=${web_cores}")
