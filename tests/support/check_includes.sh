#!/usr/bin/env bash
# The include rule of the source tree (docs/architecture.md, "Rules the code keeps"):
#   - platform/ includes the standard library, the system's own headers (POSIX: <unistd.h>,
#     <sys/...>, ...) and platform/ only; platform/SceneLoader.cpp alone also includes the JSON
#     library it reads scenes with;
#   - every game folder (any top-level folder with sources besides platform, app, tools, tests,
#     bench and third_party) includes the standard library, platform/ and the other game
#     folders, never a device library (SDL, SQLite, JSON, ...) and never app/, tools/, tests/,
#     bench/ or third_party/;
#   - app/ and tools/ may include anything; tests/, bench/ and third_party/ are not checked.
# Project headers are named by their path from the root ("economy/BuyLogic.h"); a header in
# angle brackets without a folder or an extension (<vector>) is the standard library.
#
#   check_includes.sh [ROOT]     checks the tree at ROOT (default: the current folder)
#   check_includes.sh --self-test   checks that each kind of breach is caught
set -uo pipefail

kUnchecked="app tools tests bench third_party"
kAngle='^[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]+)>'
kQuote='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
# The system's headers that the platform layer may use to reach the operating system.
kSystem=" unistd.h fcntl.h errno.h dirent.h poll.h signal.h spawn.h time.h pthread.h sched.h "

# Lists the source files under root, from git when root is a work tree.
sources() {
  local root=$1
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files --cached --others --exclude-standard -- '*.cpp' '*.cc' '*.c' '*.h' '*.hpp'
  else
    (cd "$root" && find . -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.c' -o -name '*.h' -o -name '*.hpp' \) |
      sed 's|^\./||')
  fi
}

# Prints one line per breach; returns 1 when there is any.
check() {
  local root=$1 breaches=0 file folder line target kind
  local -A game=()
  while IFS= read -r file; do
    folder=${file%%/*}
    [ "$folder" = "$file" ] && continue
    case " $kUnchecked platform " in *" $folder "*) continue ;; esac
    game[$folder]=1
  done < <(sources "$root")

  while IFS= read -r file; do
    folder=${file%%/*}
    [ "$folder" = "$file" ] && continue
    case " $kUnchecked " in *" $folder "*) continue ;; esac
    while IFS= read -r line; do
      local number=${line%%:*} text=${line#*:}
      if [[ $text =~ $kAngle ]]; then
        kind=angle
      elif [[ $text =~ $kQuote ]]; then
        kind=quote
      else
        continue
      fi
      target=${BASH_REMATCH[1]}
      local why=""
      if [ $kind = angle ]; then
        if [[ $target == */* || $target == *.* ]]; then
          if [[ $file == platform/SceneLoader.cpp && $target == nlohmann/* ]]; then
            :
          elif [ "$folder" = platform ] && [[ $target == sys/* || $kSystem == *" $target "* ]]; then
            :
          elif [ "$folder" = platform ]; then
            why="a library header; only app/ and tools/ include libraries"
          elif [[ $target == sys/* || $kSystem == *" $target "* ]]; then
            why="a system header; the game reaches the system through platform/"
          else
            why="a library header; only app/ and tools/ include libraries"
          fi
        fi
      else
        local to=${target%%/*}
        if [ "$to" = "$target" ]; then
          why="a project header is named by its path from the root"
        elif [ "$folder" = platform ] && [ "$to" != platform ]; then
          why="platform/ includes platform/ only"
        elif [ "$to" != platform ] && [ -z "${game[$to]:-}" ]; then
          why="the game folders include platform/ and each other only"
        fi
      fi
      if [ -n "$why" ]; then
        echo "$file:$number: #include $([ $kind = angle ] && echo "<$target>" || echo "\"$target\""): $why"
        breaches=1
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$root/$file" 2>/dev/null)
  done < <(sources "$root")
  return $breaches
}

# Each case: a file and its text that must be reported, in an otherwise sound tree.
self_test() {
  local failed=0
  dir=$(mktemp -d) || exit 1
  trap 'rm -rf "$dir"' EXIT
  local -a cases=(
    'economy/Bad.cpp|#include <SDL.h>'
    'screens/Bad.cpp|#include <sqlite3.h>'
    'progression/Bad.h|#include <nlohmann/json.hpp>'
    'audio/Bad.cpp|  #  include "app/Game.h"'
    'platform/Bad.cpp|#include "economy/GlobalVariables.h"'
    'platform/Bad2.cpp|#include <SDL_mixer.h>'
    'language/Bad.cpp|#include "tests/support/TestScene.h"'
    'economy/Bad2.cpp|#include "GlobalVariables.h"'
    'newgame/Bad.cpp|#include <png.h>'
    'economy/Bad3.cpp|#include <unistd.h>'
    'screens/Bad3.cpp|#include <sys/stat.h>'
  )
  sound_tree() {
    rm -rf "$dir/tree" && mkdir -p "$dir/tree"/{platform,economy,screens,progression,audio,language,newgame,app,tools}
    printf '#include <vector>\n#include "platform/Scene.h"\n' >"$dir/tree/platform/Scene.cpp"
    printf '#include <fcntl.h>\n#include <sys/stat.h>\n#include <unistd.h>\n' >"$dir/tree/platform/File.cpp"
    printf '#include <nlohmann/json.hpp>\n' >"$dir/tree/platform/SceneLoader.cpp"
    printf '#include <cmath>\n#include "screens/MoneyText.h"\n#include "platform/Scene.h"\n' >"$dir/tree/economy/Good.cpp"
    for f in screens/MoneyText.h progression/A.h audio/A.h language/A.h newgame/A.h; do
      printf '#include "economy/Good.h"\n' >"$dir/tree/$f"
    done
    printf '#include <SDL.h>\n#include <sqlite3.h>\n#include "economy/Good.h"\n' >"$dir/tree/app/Window.cpp"
    printf '#include <png.h>\n' >"$dir/tree/tools/Art.cpp"
  }
  sound_tree
  if ! out=$(check "$dir/tree"); then
    echo "self-test: a sound tree was refused:"
    echo "$out"
    failed=1
  fi
  for c in "${cases[@]}"; do
    local file=${c%%|*} text=${c#*|}
    sound_tree
    printf '%s\n' "$text" >"$dir/tree/$file"
    if out=$(check "$dir/tree"); then
      echo "self-test: not caught: $file: $text"
      failed=1
    elif [[ $out != "$file:1: "* ]]; then
      echo "self-test: $file: $text reported as: $out"
      failed=1
    fi
  done
  [ $failed = 0 ] && echo "self-test: ${#cases[@]} breaches caught, the sound tree passes"
  return $failed
}

if [ "${1:-}" = --self-test ]; then
  self_test
else
  check "${1:-.}"
fi
