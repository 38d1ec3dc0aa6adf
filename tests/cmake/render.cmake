# Render tests: the real window on SDL's offscreen driver (no display needed). Label `render`.
if(TARGET zandorix_desktop)
  set(RENDER_OUT ${CMAKE_BINARY_DIR}/render)
  set(RENDER_ENV "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ZANDORIX_ASSETS=${CMAKE_SOURCE_DIR}/assets;ZANDORIX_GENERATED_ASSETS=${CMAKE_BINARY_DIR}/assets;ZANDORIX_RENDER_OUT=${RENDER_OUT}")
  file(GLOB render_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/render/*.cpp)
  # The page layers' choice is plain data, checked here with the window's layout.
  add_executable(tests_render ${render_sources} ${CMAKE_SOURCE_DIR}/app/web/LayerChoice.cpp)
  target_include_directories(tests_render PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(tests_render PRIVATE zandorix_desktop GTest::gtest GTest::gtest_main)
  add_dependencies(tests_render zandorix zandorix_art zandorix_clips)
  # Discovered tests take only the first entry of an ENVIRONMENT list (the list is split once
  # more on its way to them), so the test program sets the others itself from these.
  target_compile_definitions(tests_render PRIVATE ZANDORIX_TEST_GENERATED_ASSETS="${CMAKE_BINARY_DIR}/assets"
                                                  ZANDORIX_TEST_RENDER_OUT="${RENDER_OUT}"
                                                  ZANDORIX_TEST_GAME="$<TARGET_FILE:zandorix>"
                                                  ZANDORIX_TEST_GL_PROBE="$<TARGET_FILE:zandorix_glprobe>")
  gtest_discover_tests(tests_render PROPERTIES LABELS render TIMEOUT 120 ENVIRONMENT "SDL_VIDEODRIVER=offscreen"
                       DISCOVERY_TIMEOUT 60)

  # The window's own script command: screenshots of the main screen and the settings popup.
  add_test(NAME render.script-screenshots
           COMMAND bash -c "rm -rf script-data main-screen.png settings-popup.png && mkdir -p script-data && \"$0\" --script \"$1\" --data-dir script-data && test -s main-screen.png && test -s settings-popup.png"
                   $<TARGET_FILE:zandorix> ${CMAKE_CURRENT_SOURCE_DIR}/render/main_screen.script
           WORKING_DIRECTORY ${RENDER_OUT})
  # In the window a script's seconds pass in real time.
  add_test(NAME render.script-seconds-are-real
           COMMAND bash -c "printf 'seconds 1.5\\n' > paced.script && start=$(date +%s%N) && \"$0\" --script paced.script --data-dir paced-data && end=$(date +%s%N) && test $(( (end - start) / 1000000 )) -ge 1500"
                   $<TARGET_FILE:zandorix>
           WORKING_DIRECTORY ${RENDER_OUT})
  # Without any display the window says so in one line and how to run headless.
  add_test(NAME render.no-display
           COMMAND bash -c "out=$(SDL_VIDEODRIVER=no-such-display \"$0\" --data-dir nodisplay-data 2>&1); rc=$?; echo \"$out\"; test $rc = 1 && test $(printf '%s\\n' \"$out\" | wc -l) = 1 && printf '%s' \"$out\" | grep -q 'no display' && printf '%s' \"$out\" | grep -q -- '--headless'"
                   $<TARGET_FILE:zandorix>
           WORKING_DIRECTORY ${RENDER_OUT})
  # With no display at all SDL would quietly draw offscreen; the player is told instead.
  add_test(NAME render.no-display-at-all
           COMMAND bash -c "out=$(env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY timeout 20 \"$0\" --data-dir nodisplay-data 2>&1); rc=$?; echo \"$out\"; test $rc = 1 && printf '%s' \"$out\" | grep -q 'no display' && printf '%s' \"$out\" | grep -q -- '--headless'"
                   $<TARGET_FILE:zandorix>
           WORKING_DIRECTORY ${RENDER_OUT})
  # A script run without --data-dir, in the window or headless, leaves the player's saved game
  # (the default data folder) alone.
  add_test(NAME render.script-keeps-the-saved-game
           COMMAND bash -c "rm -rf keep && mkdir -p keep/xdg && printf 'set GlobalVariables.Money 4242\\nquit\\n' > keep/set.script && XDG_DATA_HOME=$PWD/keep/xdg \"$0\" --script keep/set.script && XDG_DATA_HOME=$PWD/keep/xdg \"$0\" --headless --script keep/set.script && test ! -e keep/xdg/zandorix"
                   $<TARGET_FILE:zandorix>
           WORKING_DIRECTORY ${RENDER_OUT})
  # Without an audio device the game plays silently and says so once.
  add_test(NAME render.no-audio-device
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/no_audio_device.sh $<TARGET_FILE:zandorix>
           WORKING_DIRECTORY ${RENDER_OUT})
  set_tests_properties(render.script-screenshots render.script-seconds-are-real render.no-display
                       render.no-display-at-all render.script-keeps-the-saved-game render.no-audio-device PROPERTIES
                       LABELS render TIMEOUT 120 ENVIRONMENT "${RENDER_ENV}")
  file(MAKE_DIRECTORY ${RENDER_OUT})
endif()
