#!/usr/bin/env bash
# Each case is a scratch tree with the real README and the real CMakeLists.txt files: one source file
# must pass or fail as the declared dependencies say, and a Layout table or a declaration changed on
# one side only must fail until the table is written again. Usage: check_layers_cases.sh SOURCE_ROOT
set -uo pipefail
source_root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
tree="$scratch/case"
failures=0

# A tree of the project's declarations and its README, without sources.
template="$scratch/template"
mkdir -p "$template"
cp "$source_root/README.md" "$template/"
(cd "$source_root" && find . \( -name '.git' -o -name 'build*' \) -prune -o -name CMakeLists.txt -type f -print) |
  while read -r file; do
    mkdir -p "$template/$(dirname "$file")"
    cp "$source_root/$file" "$template/$file"
  done
fresh_tree() {
  rm -rf "$tree"
  cp -r "$template" "$tree"
}

# check pass|fail [WORDS]: the check on the tree must end so, and on a failure say WORDS.
check() {
  local want="$1" words="${2:-}" got=pass
  bash "$source_root/scripts/check-layers" "$tree" > "$scratch/out" 2>&1 || got=fail
  if [ "$got" != "$want" ] || { [ -n "$words" ] && ! grep -qF -- "$words" "$scratch/out"; }; then
    echo "FAILED: $case_name should $want${words:+ saying \"$words\"}:"; cat "$scratch/out"
    failures=$((failures + 1))
  fi
}

# expect FILE INCLUDE pass|fail
expect() {
  local file="$1" include="$2" want="$3"
  case_name="$file including $include"
  fresh_tree
  mkdir -p "$tree/$(dirname "$file")"
  printf '#include "%s"\n' "$include" > "$tree/$file"
  check "$want"
}

expect game/rules.cpp game/game_board.h pass
expect game/rules.cpp ui/commands.h fail                        # upwards
expect game/rules.cpp platform/clock.h fail                     # game needs no platform
expect game/rules.cpp control/new_game.h fail                   # the rules know no game control
expect engine/search/book.cpp game/game_board.h pass            # through eval and board
expect engine/search/book.cpp files/slots/game_state_slots.h fail
expect engine/eval/evaluate.cpp engine/search/search_state.h fail  # the search lies above
expect engine/eval/evaluate.cpp engine/search/alpha_beta.h fail
expect control/clocks.cpp files/slots/game_state_slots.h fail
expect platform/window.cpp platform/qt/qt_views.h fail
expect platform/pictures.cpp ui/art/picture_art.h fail          # the art is above the platform
expect ui/art/board_art.cpp platform/stroke_font.h pass
expect ui/art/board_art.cpp ui/commands.h fail                  # and below the window
expect ui/main_window.cpp ui/art/picture_art.h pass
expect ui/commands.cpp platform/qt/qt_views.h fail
expect ui/commands.cpp net/net_frame.h pass
expect net/net_server.cpp control/clocks.h pass
expect net/net_server.cpp ui/commands.h fail
expect tools/tournament.cpp files/game_log.h pass
expect tools/tournament.cpp net/net_frame.h fail
expect tools/training/learn.cpp tools/tournament.h pass
expect tools/training/learn.cpp engine/eval/stage_weights.h pass
expect tools/training/learn.cpp ui/commands.h fail
expect tools/bookgen/book_tree.cpp tools/tournament.h fail      # bookgen declares files/, not tools/
expect tools/other/new.cpp tools/tournament.h pass               # a subfolder without a CMakeLists.txt
expect app/corvo/main.cpp net/net_server.h pass
expect app/corvo/main.cpp ui/commands.h fail                     # corvo does not link the window
expect app/corvalith3/main.cpp platform/qt/qt_views.h pass
expect app/corvalith3/make_icon/make_icon.cpp ui/art/picture_art.h pass
expect ui/commands.cpp nowhere/thing.h fail                      # a folder of no library
expect tests/ui/any_test.cpp platform/qt/qt_views.h pass         # tests are not checked

# A row that allows more than CMake declares.
case_name="a row widened"
fresh_tree
sed -i 's/^| `game\/` | \(.*\) | — |$/| `game\/` | \1 | `platform\/` |/' "$tree/README.md"
grep -q '^| `game/` .* `platform/` |$' "$tree/README.md" || { echo "FAILED: the game/ row was not found"; failures=$((failures + 1)); }
check fail "game/ may include platform/ by the table"

# A dependency declared in CMake and not in the table, then the table written again.
case_name="a dependency added in CMake only"
fresh_tree
sed -i 's/^corvo_library(corvo_game)$/corvo_library(corvo_game DEPS corvo_platform)/' "$tree/game/CMakeLists.txt"
check fail "game/ may include platform/ by its CMakeLists.txt"
case_name="the table written from CMake"
bash "$source_root/scripts/check-layers" --write-table "$tree" > /dev/null
check pass
grep -q '^| `game/` | board, .* | `platform/` |$' "$tree/README.md" ||
  { echo "FAILED: the written game/ row keeps its text and says platform/:"; grep '`game/`' "$tree/README.md"; failures=$((failures + 1)); }
case_name="an include the new dependency allows"
printf '#include "platform/clock.h"\n' > "$tree/game/rules.cpp"
check pass

# A new library folder needs a row, which writing the table adds below the first that may include it.
case_name="a library without a row"
fresh_tree
mkdir -p "$tree/widgets"
echo 'corvo_library(corvo_widgets DEPS corvo_platform)' > "$tree/widgets/CMakeLists.txt"
sed -i 's/DEPS corvo_files corvo_net/DEPS corvo_widgets corvo_files corvo_net/' "$tree/ui/CMakeLists.txt"
check fail "no row for widgets/"
case_name="the row written for the new library"
bash "$source_root/scripts/check-layers" --write-table "$tree" > /dev/null
check pass
rows=$(grep -n '^| `\(widgets\|ui\)/` ' "$tree/README.md" | cut -d'|' -f2 | tr -d ' `' | tr '\n' ' ')
[ "$rows" = "widgets/ ui/ " ] || { echo "FAILED: widgets/ should stand right before ui/: $rows"; failures=$((failures + 1)); }

# A row for a folder CMake does not build.
case_name="a row without a library"
fresh_tree
sed -i 's/^| `tools\/` |/| `tools\/`, `gone\/` |/' "$tree/README.md"
check fail "row gone/, but no corvo_library"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases as the declared dependencies say"
