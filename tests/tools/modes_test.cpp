// papercrowd-modes run as a separate program: what it prints is checked against the real
// dynamics (evaluateDerivatives) and the real stepper (stepFigure), not against its own formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "crowd.h"
#include "dense_oracle.h"
#include "figure_model.h"
#include "figure_modes.h"
#include "figure_step.h"
#include "forward_dynamics.h"
#include "general_dynamics.h"
#include "joint_names.h"
#include "run_program.h"
#include "scheme_cases.h"
#include "test_states.h"
#include "time_integration.h"

namespace {

ProgramRun runModes(const std::string& arguments) { return runProgram(MODES_PROGRAM, arguments); }

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

struct PrintedMode {
  std::complex<double> lambda, hLambda;
  double amplification;
  std::string joint;
  bool unstable;
};

struct PrintedModes {
  double residual = -1.0;
  std::vector<PrintedMode> modes;
  double largestStableStep = -1.0;
};

// Reads the tool's output, checking its exact shape on the way.
PrintedModes parseModes(const std::string& out) {
  PrintedModes printed;
  const std::vector<std::string> all = splitLines(out);
  EXPECT_EQ(all.size(), 2u + stateSize);
  if (all.size() < 2) return printed;
  const std::vector<std::string> first = words(all[0]);
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], "residual");
  if (first.size() == 2) printed.residual = std::stod(first[1]);
  const std::vector<std::string> last = words(all.back());
  EXPECT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0], "largest-stable-step");
  if (last.size() == 2) printed.largestStableStep = std::stod(last[1]);
  for (std::size_t i = 1; i + 1 < all.size(); ++i) {
    EXPECT_EQ(all[i].find("  "), std::string::npos) << all[i];
    const std::vector<std::string> f = words(all[i]);
    EXPECT_TRUE(f.size() == 8 || (f.size() == 9 && f[8] == "unstable")) << all[i];
    if (f.size() < 8) continue;
    EXPECT_EQ(f[0], "mode");
    EXPECT_EQ(f[1], std::to_string(i - 1));
    PrintedMode m;
    m.lambda = {std::stod(f[2]), std::stod(f[3])};
    m.hLambda = {std::stod(f[4]), std::stod(f[5])};
    m.amplification = std::stod(f[6]);
    m.joint = f[7];
    m.unstable = f.size() == 9;
    printed.modes.push_back(m);
  }
  return printed;
}

// The equilibrium and linearization the tool works from, for the default drives (diagonal 0).
struct DefaultFigure {
  FigureState equilibrium;
  double residual;
  StateMatrix a;
};

// The model, and the workspace whose torques hold the drives of the figure studied.
const FigureModel& model = builtModel();
FigureWorkspace workspace;

const DefaultFigure& defaultFigure() {
  static DefaultFigure figure;
  static bool made = false;
  if (!made) {
    setDiagonalDrives(workspace.torques, model, 0, 0, 0);
    FigureState start;
    startingPose(start);
    figure.residual = findEquilibrium(model, workspace, figure.equilibrium, start);
    linearize(model, workspace, figure.a, figure.equilibrium);
    made = true;
  }
  setDiagonalDrives(workspace.torques, model, 0, 0, 0);
  return figure;
}

double maxAbs(const FigureState& s) {
  double m = 0.0;
  for (int k = 0; k < jointCount; ++k) m = std::max(m, std::fabs(s[k]));
  return m;
}

}  // namespace

// The printed equilibrium is one: at zero momenta the real dynamics there leave rates no larger
// than the sine table's own graininess (a step of 6.3e-6 rad in the Torso moves its gravity
// moment of about 200 by about 1e-3), and the lines are the 26 modes in the promised order.
TEST(Modes, DefaultRunPrintsTheEquilibriumAndItsModes) {
  const ProgramRun r = runModes("");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty());
  EXPECT_EQ(r.out, runModes("--limb-mode 0 --torso-mode 0 --diagonal 0").out);
  const PrintedModes printed = parseModes(r.out);
  ASSERT_EQ(printed.modes.size(), static_cast<std::size_t>(stateSize));

  const DefaultFigure& figure = defaultFigure();
  FigureState p = {}, dp, dq;
  evaluateDerivatives(model, workspace, p, figure.equilibrium, dp, dq);
  const double residual = std::max(maxAbs(dp), maxAbs(dq));
  EXPECT_LT(residual, 1e-3);
  EXPECT_NEAR(printed.residual, residual, 1e-5 * residual);

  // Every printed eigenvalue is one of A's, h lambda is the time step times it, the list runs
  // from the most negative real part, and " unstable" marks exactly the amplifications above 1.
  // The joint named is the one whose angle moves most along the mode.
  Eigen::EigenSolver<StateMatrix> solver(figure.a, true);
  for (std::size_t i = 0; i < printed.modes.size(); ++i) {
    const PrintedMode& m = printed.modes[i];
    int match = 0;
    for (int j = 1; j < stateSize; ++j) {
      if (std::abs(solver.eigenvalues()[j] - m.lambda) <
          std::abs(solver.eigenvalues()[match] - m.lambda)) {
        match = j;
      }
    }
    EXPECT_LT(std::abs(solver.eigenvalues()[match] - m.lambda), 1e-5 * std::abs(m.lambda) + 1e-5)
        << "mode " << i;
    int leading = 0;
    for (int k = 1; k < jointCount; ++k) {
      if (std::abs(solver.eigenvectors()(k, match)) >
          std::abs(solver.eigenvectors()(leading, match))) {
        leading = k;
      }
    }
    EXPECT_EQ(m.joint, jointNames[leading]) << "mode " << i;
    EXPECT_NEAR(m.hLambda.real(), timeStep * m.lambda.real(), 1e-5 * std::abs(m.hLambda) + 1e-9);
    EXPECT_NEAR(m.hLambda.imag(), timeStep * m.lambda.imag(), 1e-5 * std::abs(m.hLambda) + 1e-9);
    EXPECT_EQ(m.unstable, m.amplification > 1.0) << "mode " << i;
    if (i > 0) {
      EXPECT_LE(printed.modes[i - 1].lambda.real(), m.lambda.real());
    }
  }
}

// Driven figures settle far from the start pose (a drive of 100 against stiffnesses of 50 and 60):
// Newton must still get there, for every drive-mode pair on both halves of the crowd.
TEST(Modes, EveryDriveSettingHasItsEquilibrium) {
  const char* settings[] = {
      "--limb-mode 0 --torso-mode -1 --diagonal 0", "--limb-mode 0 --torso-mode -1 --diagonal 18",
      "--limb-mode 0 --torso-mode 0 --diagonal 18", "--limb-mode 0 --torso-mode 1 --diagonal 10",
      "--limb-mode 1 --torso-mode -1 --diagonal 9", "--limb-mode 1 --torso-mode 0 --diagonal 0",
      "--limb-mode 1 --torso-mode 1 --diagonal 0",  "--limb-mode 1 --torso-mode 1 --diagonal 18",
  };
  for (const char* setting : settings) {
    const ProgramRun r = runModes(setting);
    ASSERT_EQ(r.status, 0) << setting;
    const PrintedModes printed = parseModes(r.out);
    EXPECT_GE(printed.residual, 0.0) << setting;
    EXPECT_LT(printed.residual, 1e-3) << setting;
    EXPECT_EQ(printed.modes.size(), static_cast<std::size_t>(stateSize)) << setting;
  }
}

// The |eigenvalues| of what one real tick (stepFigure with the scheme and step, the figure at
// row 0, column 0) does to small departures from the equilibrium, largest first: its Jacobian by
// central differences of whole ticks.
std::vector<double> realTickGrowths(Scheme scheme, double h) {
  const DefaultFigure& figure = defaultFigure();
  StateMatrix jacobian;
  for (int j = 0; j < stateSize; ++j) {
    FigureState ends[2][2];  // [minus, plus][q, p]
    for (int side = 0; side < 2; ++side) {
      FigureState q = figure.equilibrium, p = {};
      (j < jointCount ? q[j] : p[j - jointCount]) += side == 0 ? -differenceStep : differenceStep;
      stepFigure(model, workspace, p, q, 0, 0, 0, 0, scheme, h);
      ends[side][0] = q;
      ends[side][1] = p;
    }
    for (int k = 0; k < jointCount; ++k) {
      jacobian(k, j) = (ends[1][0][k] - ends[0][0][k]) / (2.0 * differenceStep);
      jacobian(jointCount + k, j) = (ends[1][1][k] - ends[0][1][k]) / (2.0 * differenceStep);
    }
  }
  Eigen::EigenSolver<StateMatrix> solver(jacobian, false);
  std::vector<double> growths;
  for (int i = 0; i < stateSize; ++i) growths.push_back(std::abs(solver.eigenvalues()[i]));
  std::sort(growths.rbegin(), growths.rend());
  return growths;
}

std::string schemeOption(Scheme scheme) {
  return std::string(" --scheme ") + schemeNames[static_cast<int>(scheme)];
}

class ModesOfScheme : public ::testing::TestWithParam<Scheme> {};

// What the tool prints for the modes of a scheme is what real ticks do: the amplifications, taken
// together, are the growths of the real tick's Jacobian; and the largest stable step divides
// steps whose real tick lets nothing grow from steps whose tick does. For the Runge-Kutta schemes
// that step is where the most negative mode's h lambda leaves the stability region on the real
// axis: at z = -2 for demo and heun, at z = -2.785293563405282 for rk4.
TEST_P(ModesOfScheme, AmplificationsAndTheStableStepAreWhatRealTicksDo) {
  const Scheme scheme = GetParam();
  const PrintedModes printed = parseModes(runModes(schemeOption(scheme)).out);
  ASSERT_EQ(printed.modes.size(), static_cast<std::size_t>(stateSize));
  std::vector<double> amplifications;
  for (const PrintedMode& m : printed.modes) amplifications.push_back(m.amplification);
  std::sort(amplifications.rbegin(), amplifications.rend());
  const std::vector<double> growths = realTickGrowths(scheme, 0.0105);
  for (int i = 0; i < stateSize; ++i) {
    EXPECT_NEAR(amplifications[i], growths[i], 0.01 * growths[i] + 1e-3) << i;
  }

  const double h = printed.largestStableStep;
  const double realAxisBound[] = {2.0, 2.0, 0.0, 2.785293563405282, 0.0};
  static_assert(sizeof realAxisBound / sizeof realAxisBound[0] == schemeCount);
  const double bound = realAxisBound[static_cast<int>(scheme)];
  if (bound > 0.0) {
    // Both printed to six digits.
    EXPECT_NEAR(h, bound / -printed.modes[0].lambda.real(), 5e-6 * h);
  }
  // The slowest modes lose 0.05 % a tick, less than the differences' own error: nothing may grow
  // beyond that below the step, the fastest grow by several per cent above it.
  EXPECT_LT(realTickGrowths(scheme, 0.95 * h)[0], 1.005);
  if (scheme == Scheme::Implicit) {
    // Its stiff springs and dampers at the step's end: no step the tool takes lets a mode grow,
    // and it says so with the largest, 0.1 s. Real ticks agree from the smallest steps up.
    EXPECT_EQ(h, 0.1);
    for (const double step : {1e-4, 1e-3, 0.0105, 0.03, 0.1}) {
      EXPECT_LT(realTickGrowths(scheme, step)[0], 1.005) << step;
    }
  } else {
    EXPECT_GT(realTickGrowths(scheme, 1.05 * h)[0], 1.03);
  }
}

// For a Runge-Kutta scheme, a mode of the linearization is a mode of the tick as well: one real
// tick (stepFigure, the figure at row 0, column 0) along a mode's vector scales it by the printed
// amplification, projected back onto the mode's real and imaginary parts. Checked for the
// stiffest stable real mode, the slowest oscillation and the most negative mode (a light end
// body). Semi-implicit Euler moves angles and momenta apart, so its tick turns the vector too.
// The largest |momentum| over the last tenth of a long run of each drive-mode combination, after
// checking that every figure stayed finite.
std::vector<double> lateMomenta(Scheme scheme, double h, int ticks) {
  char arguments[128];
  std::snprintf(arguments, sizeof arguments, "--ticks %d --time-step %.9g%s", ticks, h,
                schemeOption(scheme).c_str());
  const ProgramRun r = runProgram(LONG_RUN_PROGRAM, arguments);
  EXPECT_EQ(r.status, 0) << arguments << ": " << r.err;
  std::vector<double> late;
  const std::vector<std::string> lines = splitLines(r.out);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = words(lines[i]);
    EXPECT_EQ(f.size(), 9u) << lines[i];
    if (f.size() != 9) continue;
    EXPECT_EQ(f[3], "yes") << arguments << ": " << lines[i];
    EXPECT_EQ(f[8], "0") << arguments << ": " << lines[i];
    late.push_back(std::stod(f[7]));
  }
  EXPECT_EQ(late.size(), 6u) << arguments;
  return late;
}

// The crowd agrees with the modes' prediction. Just below the largest stable step its fast modes
// die out: after 4000 ticks the crowd of some drive setting has come to rest (the slowest Torso
// swing takes longer in the others). Just above it the light end bodies' modes grow until the
// coupling holds them, and no drive setting comes to rest.
TEST_P(ModesOfScheme, ALongRunJustBelowTheStableStepSettlesAndJustAboveItDoesNot) {
  const Scheme scheme = GetParam();
  const double h = parseModes(runModes(schemeOption(scheme)).out).largestStableStep;
  ASSERT_GT(h, 0.0);
  const std::vector<double> below = lateMomenta(scheme, 0.9 * h, 4000);
  ASSERT_EQ(below.size(), 6u);
  EXPECT_LT(*std::min_element(below.begin(), below.end()), 0.05);
  if (h == 0.1) return;  // no step the tools take is too large (the implicit scheme)
  const std::vector<double> above = lateMomenta(scheme, 1.1 * h, 4000);
  ASSERT_EQ(above.size(), 6u);
  EXPECT_GT(*std::min_element(above.begin(), above.end()), 0.2);
}

class ModesOfRungeKuttaScheme : public ::testing::TestWithParam<Scheme> {};

TEST_P(ModesOfRungeKuttaScheme, AmplificationIsTheGrowthOverOneRealTick) {
  const Scheme scheme = GetParam();
  const DefaultFigure& figure = defaultFigure();
  const PrintedModes printed = parseModes(runModes(schemeOption(scheme)).out);
  ASSERT_EQ(printed.modes.size(), static_cast<std::size_t>(stateSize));

  int stiffStable = -1;
  for (int i = 0; i < stateSize && stiffStable < 0; ++i) {
    if (printed.modes[i].lambda.imag() == 0.0 && printed.modes[i].amplification < 1.0) {
      stiffStable = i;
    }
  }
  const int chosen[] = {stiffStable, stateSize - 1, 0};
  ASSERT_GE(stiffStable, 0);
  // At the demo's step the light bodies' modes grow, except under RK4, whose bound lies further.
  EXPECT_EQ(printed.modes[0].unstable, scheme != Scheme::Rk4);

  Eigen::EigenSolver<StateMatrix> solver(figure.a, true);
  for (int i : chosen) {
    const PrintedMode& m = printed.modes[i];
    int match = 0;
    for (int j = 1; j < stateSize; ++j) {
      if (std::abs(solver.eigenvalues()[j] - m.lambda) <
          std::abs(solver.eigenvalues()[match] - m.lambda)) {
        match = j;
      }
    }
    // The vector turned so that its largest entry is real, scaled to 1e-3 there.
    ModeVector v = solver.eigenvectors().col(match);
    int largest = 0;
    for (int j = 1; j < stateSize; ++j) {
      if (std::abs(v[j]) > std::abs(v[largest])) largest = j;
    }
    v *= 1e-3 / v[largest];

    // One real tick from the equilibrium with and without the departure; the difference is the
    // departure after the tick, free of the equilibrium's own tiny drift.
    FigureState p0 = {}, q0 = figure.equilibrium;
    FigureState p1 = {}, q1 = figure.equilibrium;
    for (int k = 0; k < jointCount; ++k) {
      q1[k] += v[k].real();
      p1[k] += v[jointCount + k].real();
    }
    stepFigure(model, workspace, p0, q0, 0, 0, 0, 0, scheme, 0.0105);
    stepFigure(model, workspace, p1, q1, 0, 0, 0, 0, scheme, 0.0105);
    StateVector after;
    for (int k = 0; k < jointCount; ++k) {
      after[k] = q1[k] - q0[k];
      after[jointCount + k] = p1[k] - p0[k];
    }
    // Re(mu v) = Re(mu) Re(v) - Im(mu) Im(v): least squares on those two directions.
    const bool real = m.lambda.imag() == 0.0;
    Eigen::Matrix<double, stateSize, Eigen::Dynamic> basis(stateSize, real ? 1 : 2);
    basis.col(0) = v.real();
    if (!real) basis.col(1) = v.imag();
    const Eigen::VectorXd c = basis.colPivHouseholderQr().solve(after);
    const double growth = real ? std::fabs(c[0]) : std::hypot(c[0], c[1]);
    EXPECT_NEAR(growth, m.amplification, 2e-3) << "mode " << i << " lambda " << m.lambda;
    EXPECT_LT((basis * c - after).norm(), 0.05 * after.norm()) << "mode " << i;
  }
}

static std::string schemeName(const ::testing::TestParamInfo<Scheme>& info) {
  return schemeTestName(info.param);
}
INSTANTIATE_TEST_SUITE_P(Schemes, ModesOfScheme, ::testing::ValuesIn(allSchemes()), schemeName);
INSTANTIATE_TEST_SUITE_P(Schemes, ModesOfRungeKuttaScheme, ::testing::ValuesIn(allSchemes(true)),
                         schemeName);

// T + V against the dense Hamiltonian (kinetic energy from a mass matrix built body by body,
// heights from world poses), which differs only by the table's trigonometry.
TEST(Modes, EnergyIsTheHamiltonian) {
  const GeneralModel general = untwisted(model);
  for (const TestState& s : makeTestStates()) {
    double kinetic = 0.0, potential = 0.0;
    figureEnergy(model, workspace, kinetic, potential, s.p, s.q);
    const double oracle = oracleHamiltonian(general, s.p, s.q);
    EXPECT_NEAR(kinetic + potential, oracle, 1e-2 + 1e-4 * std::fabs(oracle));
  }
}

// The pose, the region and the energy each start with one header line beginning with '#' that
// plotting programs skip; then only data lines (the region's grid rows end with a blank line).
TEST(Modes, SideOutputsStartWithOneHeaderLine) {
  struct SideOutput {
    const char* arguments;
    std::size_t dataLines;
  };
  const SideOutput outputs[] = {
      {"--bodies", jointCount}, {"--energy 3", 4}, {"--region", 241 * 201}};
  for (const SideOutput& o : outputs) {
    const ProgramRun r = runModes(o.arguments);
    ASSERT_EQ(r.status, 0) << o.arguments;
    const std::vector<std::string> lines = splitLines(r.out);
    ASSERT_FALSE(lines.empty()) << o.arguments;
    EXPECT_EQ(lines[0].rfind("# ", 0), 0u) << o.arguments << ": " << lines[0];
    std::size_t data = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      EXPECT_NE(lines[i].rfind("#", 0), 0u) << o.arguments << ": " << lines[i];
      data += !lines[i].empty();
    }
    EXPECT_EQ(data, o.dataLines) << o.arguments;
  }
}

// Angles of the four light end bodies of record 0 at the last printed tick of a trace.
std::vector<double> endBodyAngles(const std::string& traceArguments) {
  const ProgramRun r = runProgram(TRACE_PROGRAM, traceArguments);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<double> angles;
  for (const std::string& line : splitLines(r.out)) {
    const std::vector<std::string> f = words(line);
    if (f.size() == 2 + 2 * jointCount && f[1] == "0") {
      angles.clear();
      for (int k : {RightHand, LeftHand, RightFoot, LeftFoot})
        angles.push_back(std::stod(f[2 + k]));
    }
  }
  return angles;
}

// A step inside the stability bound (every |R(h lambda)| below 1) lets the end bodies settle at
// their equilibrium angles; the demo's step, with the light bodies' modes beyond it, holds them
// far from there. Compared after the same 10 simulated seconds (a tick is two steps).
TEST(Modes, ASmallerStepLetsTheEndBodiesSettleAtTheEquilibrium) {
  const PrintedModes small = parseModes(runModes("--time-step 0.005").out);
  ASSERT_EQ(small.modes.size(), static_cast<std::size_t>(stateSize));
  for (const PrintedMode& m : small.modes) {
    EXPECT_FALSE(m.unstable) << m.lambda;
    EXPECT_NEAR(m.hLambda.real(), 0.005 * m.lambda.real(), 1e-5 * std::abs(m.hLambda) + 1e-9);
    EXPECT_NEAR(m.amplification, std::abs(tickFactor(Scheme::Demo, 0.005 * m.lambda)), 1e-5);
  }

  const DefaultFigure& figure = defaultFigure();
  const std::vector<double> settled = endBodyAngles("--ticks 1000 --time-step 0.005");
  const std::vector<double> held = endBodyAngles("--ticks 476");
  ASSERT_EQ(settled.size(), 4u);
  ASSERT_EQ(held.size(), 4u);
  const int ends[] = {RightHand, LeftHand, RightFoot, LeftFoot};
  double farthestHeld = 0.0;  // the hands are held about half a radian off
  for (int i = 0; i < 4; ++i) {
    const double target = figure.equilibrium[ends[i]];
    EXPECT_NEAR(settled[i], target, 2e-3) << jointNames[ends[i]];
    farthestHeld = std::max(farthestHeld, std::fabs(held[i] - target));
  }
  EXPECT_GT(farthestHeld, 0.3);
  // The default step is the demo's: giving it changes nothing.
  EXPECT_EQ(runProgram(TRACE_PROGRAM, "--ticks 20 --time-step 0.0105").out,
            runProgram(TRACE_PROGRAM, "--ticks 20").out);
}
