# The browser build (Emscripten). scripts/web.sh configures it with ZANDORIX_WEB_LIBS, the prefix
# that scripts/web-libs.sh fills (SDL2, FreeType, SDL2_ttf, SDL2_image, SDL2_mixer, SQLite and the
# JSON headers), and ZANDORIX_WEB_ASSETS, the pictures and sounds made by a native build's tools.
set(ZANDORIX_WEB_LIBS "" CACHE PATH "Prefix of the libraries built for the browser (scripts/web-libs.sh)")
set(ZANDORIX_WEB_ASSETS "" CACHE PATH "The made pictures and sounds (a native build's assets folder, shrunk)")
set(ZANDORIX_WEB_FONTS "/usr/share/fonts/truetype/dejavu" CACHE PATH "The folder of DejaVuSans.ttf and DejaVuSans-Bold.ttf to pack (cut to the game's glyphs by scripts/web.sh)")
foreach(need lib/libSDL2.a lib/libSDL2_ttf.a lib/libfreetype.a lib/libSDL2_image.a lib/libSDL2_mixer.a
             lib/libsqlite3.a include/nlohmann/json.hpp)
  if(NOT EXISTS "${ZANDORIX_WEB_LIBS}/${need}")
    message(FATAL_ERROR "ZANDORIX_WEB_LIBS (${ZANDORIX_WEB_LIBS}) has no ${need}: build the site with scripts/web.sh")
  endif()
endforeach()
if(NOT EXISTS "${ZANDORIX_WEB_ASSETS}/OwnGraphics/ICONS/AppIcon.png")
  message(FATAL_ERROR "ZANDORIX_WEB_ASSETS (${ZANDORIX_WEB_ASSETS}) holds no made pictures: build the site with scripts/web.sh")
endif()

# The game throws and catches its scene faults: exceptions as WebAssembly's own.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ZANDORIX_WEB_LIBS}/include")
add_library(web::sqlite3 STATIC IMPORTED)
set_target_properties(web::sqlite3 PROPERTIES IMPORTED_LOCATION "${ZANDORIX_WEB_LIBS}/lib/libsqlite3.a"
                                              INTERFACE_INCLUDE_DIRECTORIES "${ZANDORIX_WEB_LIBS}/include")
add_library(web::sdl INTERFACE IMPORTED)
set(libs "${ZANDORIX_WEB_LIBS}/lib")
set_target_properties(web::sdl PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${ZANDORIX_WEB_LIBS}/include/SDL2;${ZANDORIX_WEB_LIBS}/include"
  INTERFACE_LINK_LIBRARIES "${libs}/libSDL2_ttf.a;${libs}/libfreetype.a;${libs}/libSDL2_image.a;${libs}/libSDL2_mixer.a;${libs}/libSDL2.a")

# The site: zandorix.js, .wasm and .data (the scene, the made pictures and sounds and the two
# fonts, packed where the game looks for them), the page, its service worker, its manifest and
# the screenshots.
function(zandorix_web_site)
  file(GLOB desktop_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/desktop/*.cpp)
  list(APPEND desktop_sources ${CMAKE_SOURCE_DIR}/app/probe/DisplayProbe.cpp)
  file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
  add_executable(zandorix ${web_sources} ${desktop_sources})
  set_target_properties(zandorix PROPERTIES SUFFIX ".js")
  target_link_libraries(zandorix PRIVATE zandorix_frontend web::sdl nlohmann_json::nlohmann_json)
  set(font_dir /usr/share/fonts/truetype/dejavu)
  target_link_options(zandorix PRIVATE
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sFORCE_FILESYSTEM=1 -lidbfs.js -lGL -lEGL
    "-sEXPORTED_FUNCTIONS=_main,_zandorix_state,_zandorix_rect_of,_zandorix_save_now,_zandorix_clips_arrived,_zandorix_missing_glyphs,_zandorix_redraw_whole"
    "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS,addRunDependency,removeRunDependency"
    "SHELL:--exclude-file '*/.*'"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${ZANDORIX_WEB_ASSETS}@/generated"
    "SHELL:--preload-file ${ZANDORIX_WEB_FONTS}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
    "SHELL:--preload-file ${ZANDORIX_WEB_FONTS}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/* ${ZANDORIX_WEB_ASSETS}/*
       ${ZANDORIX_WEB_FONTS}/DejaVuSans.ttf ${ZANDORIX_WEB_FONTS}/DejaVuSans-Bold.ttf)
  set_property(TARGET zandorix APPEND PROPERTY LINK_DEPENDS ${packed} ${CMAKE_SOURCE_DIR}/web/library.js)
  foreach(page index.html page.js sw.js manifest.webmanifest)
    configure_file(${CMAKE_SOURCE_DIR}/web/${page} ${CMAKE_BINARY_DIR}/${page} COPYONLY)
  endforeach()
  # The README's screenshots, which the package's software centre entry links at the home
  # page's screenshots/ (the page itself never loads them).
  foreach(shot screenshot.png screenshot-ru.png)
    configure_file(${CMAKE_SOURCE_DIR}/docs/${shot} ${CMAKE_BINARY_DIR}/screenshots/${shot} COPYONLY)
  endforeach()
endfunction()
