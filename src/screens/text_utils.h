#pragma once
// Small text-screen and string utilities of the text layer.

#include <string>

#include "state/game.h"

namespace runeward {

// Writes the text centred on the text screen's current row, then moves to the next row.
void PrintCentred(Game& g, const std::string& text);
// Writes the text so that it ends at column 79 of the current row, then moves on.
void PrintRightAligned(Game& g, const std::string& text);
// Busy-waits until n tenths of a second have passed on the host's clock.
void WaitTenths(Game& g, double n);
// The n-th field (from 1) of the text between separators, matched without regard to
// case; "" when there is no such field.
std::string FieldOf(const std::string& text, int n, const std::string& separator);
// How many fields the text has between separators, matched without regard to case.
int FieldCount(const std::string& text, const std::string& separator);
// low + 256 * middle as a signed 16-bit value, plus 65536 * high.
double BytesToNumber(int low, int middle, int high);

}  // namespace runeward
