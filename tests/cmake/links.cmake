# The store page link is a build setting; configuring with anything but a plain https link
# must stop at once with the setting's message.
set(refused_links
    http "http://store.example/app"
    ftp "ftp://store.example/app"
    blank "https://store.example/a b"
    quote "https://store.example/a'b"
    bare "store.example/app")
list(LENGTH refused_links n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET refused_links ${i} kind)
  list(GET refused_links ${j} link)
  add_test(NAME config.store_link_refused.${kind}
           COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${CMAKE_BINARY_DIR}/link-checks/${kind}
                   -G ${CMAKE_GENERATOR} -DZANDORIX_DESKTOP=OFF "-DZANDORIX_STORE_LINK=${link}")
  set_tests_properties(config.store_link_refused.${kind} PROPERTIES
                       LABELS config TIMEOUT 120
                       PASS_REGULAR_EXPRESSION "ZANDORIX_STORE_LINK must be an https link")
endforeach()
