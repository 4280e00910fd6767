#include "sine_table.h"

#include <cmath>
#include <limits>

#include "rounded_sine.h"

void fillSineTable(SineTable& table, double* samples, int sampleCount) {
  table.step = 6.283185307179586 / static_cast<double>(sampleCount - 1);
  table.samples = samples;
  table.sampleCount = sampleCount;
  // The correctly rounded sine, not the C library's: the same bits on every platform.
  fillRoundedSines(samples, sampleCount, table.step);
}

const SineTable& figureSineTable() {
  // Kept for the life of the process: every figure of every crowd reads it.
  static const SineTable table = [] {
    SineTable filled;
    fillSineTable(filled, new double[sineTableSampleCount], sineTableSampleCount);
    return filled;
  }();
  return table;
}

double tableSinOutOfRange(SineTable table, double x) {
  if (!std::isfinite(x)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  // fmod is exact, keeps the sign of x and leaves less than one turn: inside the table's range.
  return tableSin(table, std::fmod(x, 6.283185307179586));
}
