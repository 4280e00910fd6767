#pragma once

#include <cstdint>
#include <vector>

// The application icon: the paper doll's head, upright as the demo shows it, shrunk into a
// size x size square, RGBA rows from the top. The desktop menu's PNG and the web page's icon.
void drawIcon(std::vector<std::uint8_t>& icon, int size);
