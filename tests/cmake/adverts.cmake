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
