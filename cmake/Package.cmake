# What `cmake --install` puts in place and what the Debian package carries (`cpack -G DEB`,
# run by scripts/package.sh on a release tree): the game in bin, its scene and the pictures and
# sounds made at build time together in share/zandorix/assets (where the game looks when the
# build tree is gone), the menu entry, the icons, the software centre's metadata, the manual
# page, and the package's copyright and changelog.
include(GNUInstallDirs)

set(ZANDORIX_HOMEPAGE "https://zandorix.example" CACHE STRING
    "The game's home page, named by the package and the software centre; its screenshots/ holds the two README screenshots")
if(NOT ZANDORIX_HOMEPAGE MATCHES "^https://[^ \"'<>&\\\\]+[^/]$")
  message(FATAL_ERROR "ZANDORIX_HOMEPAGE must be an https link without spaces, quotes or a closing slash, got: ${ZANDORIX_HOMEPAGE}")
endif()
set(ZANDORIX_APP_ID example.zandorix.Zandorix)
set(ZANDORIX_MAINTAINER "The Zandorix developers <developers@zandorix.example>")

# The release date in the two forms the metadata and the changelog want.
if(NOT ZANDORIX_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "ZANDORIX_RELEASE_DATE must be YYYY-MM-DD, got: ${ZANDORIX_RELEASE_DATE}")
endif()
execute_process(COMMAND date -u -R -d "${ZANDORIX_RELEASE_DATE} 12:00:00" OUTPUT_VARIABLE ZANDORIX_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE date_failed)
if(date_failed)
  message(FATAL_ERROR "ZANDORIX_RELEASE_DATE ${ZANDORIX_RELEASE_DATE} is no date")
endif()

# The screenshots' sizes, read from their PNG headers, for the software centre.
function(png_size file prefix)
  file(READ ${file} header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING ${header} 0 8 w)
  string(SUBSTRING ${header} 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${prefix}_WIDTH ${w} PARENT_SCOPE)
  set(${prefix}_HEIGHT ${h} PARENT_SCOPE)
endfunction()
png_size(${CMAKE_SOURCE_DIR}/docs/screenshot.png SCREENSHOT)
png_size(${CMAKE_SOURCE_DIR}/docs/screenshot-ru.png SCREENSHOT_RU)

# The filled-in texts, and the two that ship compressed (gzip -n: no name or time inside).
set(dist ${CMAKE_BINARY_DIR}/dist)
configure_file(${CMAKE_SOURCE_DIR}/dist/zandorix.metainfo.xml.in ${dist}/${ZANDORIX_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/zandorix.6.in ${dist}/zandorix.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/changelog.in ${dist}/changelog @ONLY)
find_program(GZIP gzip REQUIRED)
foreach(text zandorix.6 changelog)
  execute_process(COMMAND ${GZIP} -9nf ${text} WORKING_DIRECTORY ${dist} RESULT_VARIABLE gzip_failed)
  if(gzip_failed)
    message(FATAL_ERROR "gzip could not compress ${dist}/${text}")
  endif()
endforeach()

install(TARGETS zandorix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compiler's notes, as Debian's own tools do.
if(CMAKE_STRIP)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zandorix\"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR \"strip could not drop the notes of zandorix\")
  endif()
endif()")
endif()
# The display probe, a helper the game starts: under libexec, which the game finds from its own
# folder (../libexec/zandorix), stripped of its notes as the game is.
if(TARGET zandorix_glprobe)
  install(TARGETS zandorix_glprobe RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zandorix)
  if(CMAKE_STRIP)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/zandorix/zandorix-glprobe\"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR \"strip could not drop the notes of zandorix-glprobe\")
  endif()
endif()")
  endif()
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zandorix/assets)
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zandorix/assets
        PATTERN ".*" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/dist/zandorix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons PATTERN ".*" EXCLUDE)
install(FILES ${dist}/${ZANDORIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${dist}/zandorix.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${dist}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zandorix)

# The Debian package. Its library dependencies are read off the program by dpkg-shlibdeps; the
# font is read by path, which no tool sees, so it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zandorix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZANDORIX_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME zandorix)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZANDORIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZANDORIX_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "idle heist game: draw circles, hire a crew, fill the offshore account
Draw circles on the playfield to earn money, hire a crew that pays every
second, buy tools that raise what every circle brings, and fill the
offshore account, which keeps earning while the game is closed. Level up
for rewards, restart for permanent modifiers and spend diamonds on boosts.
.
The game speaks English and Russian and saves by itself to
~/.local/share/zandorix, which removing the package leaves alone.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
