#pragma once

// The crowd: 100 figure records seen as a 10 x 10 grid, record = 10 * row + column. A figure's
// drives follow from its diagonal, row + column.
constexpr int crowdRows = 10;
constexpr int crowdColumns = 10;
constexpr int figureCount = crowdRows * crowdColumns;
