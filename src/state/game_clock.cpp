/*
 * Gives the game its host's time of day, in seconds or as text.
 */
#include "state/game_clock.h"

#include "platform/clock.h"
#include "state/game.h"

namespace runeward {

double SecondsSinceMidnight(Game& g) { return g.host.SecondsSinceMidnight(); }

std::string ClockText(Game& g) { return ClockTextOf(g.host.SecondsSinceMidnight()); }

}  // namespace runeward
