#pragma once

#include <cmath>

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
double tableSinOutOfRange(const SineTable& table, double x);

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
  const double r = x - static_cast<double>(2 * k) * 3.141592653589793;
  if (r < 0.0) {
    const int i = static_cast<int>(r / table.step);
    return -table.samples[-i];
  }
  const int i = static_cast<int>(r / table.step);
  return table.samples[i];
}

// Cosine as the sine of the complementary angle, the difference taken in double.
PAPERCROWD_ALWAYS_INLINE double tableCos(const SineTable& table, double x) {
  return tableSin(table, 1.5707963267948966 - x);
}
