#pragma once
// The game's random choices, drawn from the Game's generator.

namespace runeward {

struct Game;
// Seed from the clock, or from the fixed seed of the command line when one was given.
void Randomize(Game& g);
// The whole part of RandomUnit * n: 0 .. n - 1.
int RandomBelow(Game& g, int n);
// RandomBelow(n) + base.
int RandomBetween(Game& g, int n, int base);

}  // namespace runeward
