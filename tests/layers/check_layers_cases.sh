#!/usr/bin/env bash
# Each case is one source file in a scratch tree with the real README: the check must pass or fail as
# the Layout table says. Usage: check_layers_cases.sh SOURCE_ROOT
set -uo pipefail
source_root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

failures=0
# expect FILE INCLUDE pass|fail
expect() {
  local file="$1" include="$2" want="$3" tree="$scratch/case"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  cp "$source_root/README.md" "$tree/"
  printf '#include "%s"\n' "$include" > "$tree/$file"
  local got=pass
  bash "$source_root/scripts/check-layers" "$tree" > "$scratch/out" 2>&1 || got=fail
  if [ "$got" != "$want" ]; then
    echo "FAILED: $file including $include should $want:"; cat "$scratch/out"
    failures=$((failures + 1))
  fi
}

expect game/rules.cpp game/game_board.h pass
expect game/rules.cpp ui/commands.h fail                        # upwards
expect game/rules.cpp platform/clock.h fail                     # game needs no platform
expect engine/search/book.cpp game/game_board.h pass            # through eval and board
expect engine/search/book.cpp files/slots/game_state_slots.h fail
expect engine/eval/evaluate.cpp engine/search/search_state.h fail  # the search lies above
expect engine/eval/evaluate.cpp engine/search/alpha_beta.h fail
expect control/clocks.cpp files/slots/game_state_slots.h fail
expect platform/window.cpp platform/qt/qt_views.h fail
expect ui/commands.cpp platform/qt/qt_views.h fail
expect ui/commands.cpp net/protocol.h pass
expect net/server.cpp control/clocks.h pass
expect net/server.cpp ui/commands.h fail
expect tools/tournament.cpp files/game_log.h pass
expect tools/tournament.cpp net/protocol.h fail
expect tools/training/learn.cpp tools/tournament.h pass
expect tools/training/learn.cpp engine/eval/stage_weights.h pass
expect tools/training/learn.cpp ui/commands.h fail
expect tools/other/new.cpp tools/tournament.h pass               # a subfolder without a row
expect app/corvo/main.cpp ui/commands.h pass
expect app/corvo/main.cpp platform/qt/qt_views.h fail
expect app/corvalith3/main.cpp platform/qt/qt_views.h pass
expect ui/commands.cpp nowhere/thing.h fail                      # a folder the table does not know
expect tests/ui/any_test.cpp platform/qt/qt_views.h pass         # tests are not checked

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases as the Layout table says"
