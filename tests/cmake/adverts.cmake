# The advertising service's two game identifiers are build settings of 7 decimal digits;
# configuring with anything else must stop at once with the setting's message.
set(refused_ids
    six "123456"
    eight "12345678"
    letters "12a4567"
    blank "123 4567"
    signed "-123456"
    empty "")
list(LENGTH refused_ids n)
math(EXPR last "${n} - 1")
foreach(setting ANDROID IOS)
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET refused_ids ${i} kind)
    list(GET refused_ids ${j} id)
    string(TOLOWER ${setting} lower)
    set(name config.advert_id_refused.${lower}.${kind})
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${CMAKE_BINARY_DIR}/advert-id-checks/${lower}-${kind}
                     -G ${CMAKE_GENERATOR} -DZANDORIX_DESKTOP=OFF "-DZANDORIX_ADVERT_${setting}_ID=${id}")
    set_tests_properties(${name} PROPERTIES LABELS config TIMEOUT 120
                         PASS_REGULAR_EXPRESSION "ZANDORIX_ADVERT_${setting}_ID must be 7 decimal digits")
  endforeach()
endforeach()

# The window's test adverts answer a window script's `advert` commands as the headless ones do.
if(TARGET zandorix_desktop)
  add_test(NAME render.script-test-advert
           COMMAND bash -c "rm -rf advert-data test-advert.png && \"$0\" --script \"$1\" --data-dir advert-data && test -s test-advert.png"
                   $<TARGET_FILE:zandorix> ${CMAKE_CURRENT_SOURCE_DIR}/render/test_advert.script
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/render)
  set_tests_properties(render.script-test-advert PROPERTIES LABELS render TIMEOUT 120
                       ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ZANDORIX_ASSETS=${CMAKE_SOURCE_DIR}/assets;ZANDORIX_GENERATED_ASSETS=${CMAKE_BINARY_DIR}/assets")
endif()
