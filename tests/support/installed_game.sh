# Shared by install_check.sh and package_check.sh (sourced): starts a game installed outside
# the build tree from its installed assets, headless and in a window drawn in memory.
# check_installed_game GAME ASSETS WORK: GAME the installed program, ASSETS its installed
# share/zandorix/assets, WORK an empty scratch folder. Calls fail (the caller's) on a fault.
check_installed_game() {
  local game=$1 assets=$2 work=$3
  # The installed game reads its installed assets: it starts from them, and a damaged
  # installed scene stops it naming the installed file.
  printf 'expect exists ButtonCrew\nframes 30\n' >"$work/start.script"
  env -u ZANDORIX_ASSETS -u ZANDORIX_GENERATED_ASSETS "$game" --headless --script "$work/start.script" \
    >"$work/out.txt" 2>&1 || { cat "$work/out.txt"; fail "the installed game does not start headless"; }
  cp "$assets/scene.json" "$work/scene.json"
  printf '{' >"$assets/scene.json"
  if env -u ZANDORIX_ASSETS -u ZANDORIX_GENERATED_ASSETS "$game" --headless --script "$work/start.script" \
    >"$work/out.txt" 2>&1; then
    cp "$work/scene.json" "$assets/scene.json"
    fail "a damaged installed scene did not stop the installed game"
  fi
  cp "$work/scene.json" "$assets/scene.json"
  grep -q "$assets/scene.json" "$work/out.txt" || { cat "$work/out.txt"; fail "the installed game read another scene"; }

  # In a window drawn in memory, with the installed pictures.
  if SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --help 2>/dev/null | grep -q -- '--script'; then
    printf 'seconds 0.5\nscreenshot %s/shot.png\n' "$work" >"$work/window.script"
    if ! env -u ZANDORIX_ASSETS -u ZANDORIX_GENERATED_ASSETS SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
      "$game" --script "$work/window.script" >"$work/out.txt" 2>&1; then
      grep -q 'has no window' "$work/out.txt" || { cat "$work/out.txt"; fail "the installed game's window did not start"; }
    elif [ ! -s "$work/shot.png" ]; then
      fail "the installed game's window drew nothing"
    fi
  fi
}
