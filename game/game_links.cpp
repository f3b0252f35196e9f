/*
 * Keeps one atomic pointer to the installed links; nullptr selects an all-null table, so gameLinks
 * can dereference it unchecked.
 */
#include "game/game_links.h"

#include <atomic>

namespace corvo {

namespace {
const GameLinks NO_LINKS{};
std::atomic<const GameLinks*> activeLinks{&NO_LINKS};
}  // namespace

void setGameLinks(const GameLinks* links) { activeLinks.store(links ? links : &NO_LINKS, std::memory_order_release); }
const GameLinks& gameLinks() { return *activeLinks.load(std::memory_order_acquire); }

}  // namespace corvo
