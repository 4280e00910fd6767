// The page's lab: the demo's settings and the span of each slider, which a value typed or read
// from a link is brought into.
#include "lab_settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(LabSettings, TheDemosOwnAreWhereTheLabStarts) {
  const LabSettings demo = demoLabSettings();
  EXPECT_EQ(demo.scheme, Scheme::Demo);
  EXPECT_EQ(demo.timeStep, 0.0105);
  EXPECT_EQ(demo.gravity, 9.80665);
  EXPECT_EQ(demo.gainScale, 1.0);
  EXPECT_EQ(demo.driveTorque, 100.0);
}

// Below, above and not a number: each value stops at its slider's end, or keeps the current one.
TEST(LabSettings, EachValueIsBroughtIntoItsSlidersSpan) {
  const LabSettings current = {Scheme::Rk4, 0.005, 3.0, 2.0, 50.0};
  struct Case {
    LabSettings wanted;
    LabSettings bounded;
  };
  const Case cases[] = {
      {{Scheme::Heun, 0.0, -1.0, -0.5, -10.0}, {Scheme::Heun, 0.001, 0.0, 0.0, 0.0}},
      {{Scheme::Heun, 1.0, 100.0, 10.0, 1e9}, {Scheme::Heun, 0.02, 25.0, 3.0, 300.0}},
      {{static_cast<Scheme>(99), NAN, NAN, NAN, NAN}, current},
  };
  for (const Case& c : cases) {
    const LabSettings got = boundedLabSettings(c.wanted, current);
    EXPECT_EQ(got.scheme, c.bounded.scheme);
    EXPECT_EQ(got.timeStep, c.bounded.timeStep);
    EXPECT_EQ(got.gravity, c.bounded.gravity);
    EXPECT_EQ(got.gainScale, c.bounded.gainScale);
    EXPECT_EQ(got.driveTorque, c.bounded.driveTorque);
  }
}

}  // namespace
