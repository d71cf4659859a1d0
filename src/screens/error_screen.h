#pragma once
// The fatal error screen and the text-screen utilities.

#include <string>

#include "flow/game.h"

namespace runeward {

void ShowErrorScreen(Game& g, const std::string& message);

void PrintCentred(Game& g, const std::string& text);
void PrintRightAligned(Game& g, const std::string& text);
void WaitTenths(Game& g, double n);
std::string FieldOf(const std::string& text, int n, const std::string& separator);
int FieldCount(const std::string& text, const std::string& separator);
double BytesToNumber(int low, int middle, int high);

}  // namespace runeward
