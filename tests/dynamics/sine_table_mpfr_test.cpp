// The sine table against MPFR's correctly rounded sine, sample by sample: the proof that every
// platform fills it with the same bits.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "rounded_sine.h"
#include "sine_table.h"

namespace {

// sin(x) rounded to the nearest double, by MPFR.
class MpfrSine {
 public:
  MpfrSine() {
    mpfr_init2(angle_, 53);
    mpfr_init2(sine_, 53);
  }
  ~MpfrSine() {
    mpfr_clear(angle_);
    mpfr_clear(sine_);
  }
  double operator()(double x) {
    mpfr_set_d(angle_, x, MPFR_RNDN);  // exact: a double has 53 bits
    mpfr_sin(sine_, angle_, MPFR_RNDN);
    return mpfr_get_d(sine_, MPFR_RNDN);
  }

 private:
  mpfr_t angle_;
  mpfr_t sine_;
};

std::uint64_t bits(double value) {
  std::uint64_t b;
  std::memcpy(&b, &value, sizeof b);
  return b;
}

}  // namespace

// All million samples, bit for bit (a -0 for +0 counts as wrong), and the samples the table's
// rules state.
TEST(SineTableMpfr, EverySampleIsTheCorrectlyRoundedSine) {
  const SineTable& sineTable = figureSineTable();
  ASSERT_EQ(sineTable.step, 6.283191590371176e-06);
  MpfrSine exact;
  int wrong = 0;
  for (int i = 0; i < sineTable.sampleCount; ++i) {
    const double x = static_cast<double>(i) * sineTable.step;
    const double expected = exact(x);
    if (bits(sineTable.samples[i]) != bits(expected)) {
      ++wrong;
      if (wrong <= 10) {
        ADD_FAILURE() << "sample " << i << " of angle " << x << " holds " << sineTable.samples[i]
                      << ", the rounded sine is " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);

  const struct {
    int index;
    double value;
  } stated[] = {
      {0, 0.0},
      {249999, 0.9999999999888967},
      {999999, -2.4492935982947064e-16},
  };
  for (const auto& s : stated) {
    EXPECT_EQ(bits(sineTable.samples[s.index]), bits(s.value))
        << "sample " << s.index << " holds " << sineTable.samples[s.index] << ", not " << s.value;
  }
}

// The routine over its whole domain [0, 8], also off the table's grid: near every multiple of
// pi/2, where the reduction cancels most, and at an even spread of angles.
TEST(SineTableMpfr, RoundedSineMatchesMpfrOverItsDomain) {
  MpfrSine exact;
  const double quarterTurns[] = {1.5707963267948966, 3.141592653589793, 4.71238898038469,
                                 6.283185307179586, 7.853981633974483};
  for (double quarter : quarterTurns) {
    double x = quarter;
    double y = quarter;
    for (int k = 0; k < 2000; ++k) {
      ASSERT_EQ(bits(roundedSine(x)), bits(exact(x))) << x;
      ASSERT_EQ(bits(roundedSine(y)), bits(exact(y))) << y;
      x = std::nextafter(x, 0.0);
      y = std::nextafter(y, 8.0);
    }
  }
  for (int k = 0; k <= 200000; ++k) {
    const double x = k * 3.99995e-5;  // off the table's grid
    ASSERT_EQ(bits(roundedSine(x)), bits(exact(x))) << x;
  }
  ASSERT_EQ(bits(roundedSine(8.0)), bits(exact(8.0)));
}
