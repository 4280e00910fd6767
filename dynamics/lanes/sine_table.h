#pragma once

#include <cmath>
#include <cstddef>

#include "compiler.h"

// One full turn of the sine, sampled once: the only sine and cosine of joint angles
// that the figure dynamics use.
struct SineTable {
  const double*
      samples;  // sample i = sin(i * step) rounded to nearest, i < sampleCount (heap, kept)
  double step;  // rad between neighbouring samples, 2*pi / (sampleCount - 1)
  int sampleCount;
};

// Samples over the turn, both ends included: the figures' table.
constexpr int sineTableSampleCount = 1000000;

// The figures' table of sineTableSampleCount samples. The first call fills it, whichever thread
// makes it (C++ runs that once, and the others wait); it is never written again, so any number
// of threads read it at once.
const SineTable& figureSineTable();

// A table of sampleCount samples into samples (sampleCount doubles the caller keeps): the step,
// then every sample in index order.
void fillSineTable(SineTable& table, double* samples, int sampleCount);

// The lookup for arguments it cannot index directly: NaN and infinities give NaN,
// angles of 2^30 or more whole turns are reduced by an exact remainder first.
// The table comes by value, so that no caller's copy has its address taken and the lookups keep
// it in registers.
double tableSinOutOfRange(SineTable table, double x);

// Sine of x from the table: whole turns truncated toward zero, the reduced angle keeps
// the sign of x, and the sample at or just below |r| is used (no interpolation). A caller that
// looks up many angles may pass a local copy of the table, which its own stores cannot touch.
PAPERCROWD_ALWAYS_INLINE double tableSin(const SineTable& table, double x) {
  const double turns = x * 0.15915494309189535;
  // Also false for NaN, so no bad turn count ever reaches the integer conversion.
  if (!(std::fabs(turns) < 1073741824.0)) {
    return tableSinOutOfRange(table, x);
  }
  const int k = static_cast<int>(turns);
  // k (2 pi) rounds as (2k) pi: the product by two is exact either way.
  const double r = x - static_cast<double>(k) * 6.283185307179586;
  // Indices in the pointer's width, so no sign extension sits between conversion and load.
  if (r < 0.0) {
    const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(r / table.step);
    return -table.samples[-i];
  }
  const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(r / table.step);
  return table.samples[i];
}

// Cosine as the sine of the complementary angle, the difference taken in double.
PAPERCROWD_ALWAYS_INLINE double tableCos(const SineTable& table, double x) {
  return tableSin(table, 1.5707963267948966 - x);
}
