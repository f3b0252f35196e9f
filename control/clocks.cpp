#include "control/clocks.h"

#include <atomic>

#include "game/current_game.h"
#include "game/game_links.h"
#include "game/game_view.h"
#include "platform/clock.h"
#include "platform/status_channel.h"

namespace corvo {

namespace {
std::atomic<int> clocksHeld{0};

// The side's used time reached the limit: outside a network game the user is told; in one, only the
// losing side's own program reports it to the peer.
void reportTimeLoss(int loser) {
  CurrentGame& g = currentGame;
  g.lostOnTime = true;
  if (!g.netGame) {
    if (gameView().beep) gameView().beep();
    writeStatus(loser == WHITE ? " BLACK WINS on time " : " WHITE WINS on time ", false);
  } else if (g.netState == NET_RUNNING && g.netSide == loser) {
    g.netState = loser == WHITE ? NET_BLACK_WON : NET_WHITE_WON;
    if (gameLinks().sendTimeLoss) gameLinks().sendTimeLoss(loser);
  }
}


// In net play a clock runs only while the table's game is in progress: two players seated, neither
// resigned nor lost, the set-up done. A spectator of an empty table sees no clock run.
bool netGameIdle() {
  const CurrentGame& g = currentGame;
  return g.netGame != 0 && (g.netState != NET_RUNNING || !g.netBothSeated);
}
}  // namespace

int chargeClocks() {
  CurrentGame& g = currentGame;
  // No time runs while the game is over or while the user looks at an earlier position.
  const std::int64_t now = monotonicMs();
  const bool past = positionInPast();
  const bool idle = g.gameOver || past || clocksHeld.load() > 0 || netGameIdle();
  if (idle) g.clockReference = now;
  std::int64_t reference = g.clockReference;
  const std::int64_t d = (now - reference) / 1000;
  if (d <= 0 || idle || g.setupState != SETUP_NONE) return 0;
  // The fraction of a second carries over to the next charge. The thinking thread also moves the
  // reference; when it just did, this refresh charges nothing and the next one counts from there.
  if (!g.clockReference.compare_exchange_strong(reference, reference + d * 1000)) return 0;
  if (sideToMove() == WHITE)
    g.whiteSeconds += static_cast<int>(d);
  else
    g.blackSeconds += static_cast<int>(d);
  const int limit = g.timeLimitMinutes * 60;
  if (g.timeLimitMinutes != 0 && !g.lostOnTime && g.whiteSeconds >= limit) reportTimeLoss(WHITE);
  if (g.timeLimitMinutes != 0 && !g.lostOnTime && g.blackSeconds >= limit) reportTimeLoss(BLACK);
  return static_cast<int>(d);
}

void holdClocks(bool held) {
  // Nested boxes each hold and release once.
  clocksHeld += held ? 1 : -1;
  // What passed while held is not charged: the reference starts over when the last hold ends.
  if (!held && clocksHeld.load() == 0) currentGame.clockReference = monotonicMs();
}

void resetClocks() {
  currentGame.whiteSeconds = 0;
  currentGame.blackSeconds = 0;
  currentGame.lostOnTime = false;
}

}  // namespace corvo
