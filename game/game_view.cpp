/*
 * Publishes the installed view through an atomic pointer; the release store makes a filled-in
 * table visible to acquiring threads.
 */
#include "game/game_view.h"

#include <atomic>

namespace corvo {

namespace {
const GameView SILENT_VIEW{};
std::atomic<const GameView*> activeView{&SILENT_VIEW};
}  // namespace

void setGameView(const GameView* view) { activeView.store(view ? view : &SILENT_VIEW, std::memory_order_release); }
const GameView& gameView() { return *activeView.load(std::memory_order_acquire); }

}  // namespace corvo
