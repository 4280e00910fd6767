// The composite-rigid-body mass matrix against the dense one built from kinetic energy, against
// the momenta it must reproduce, and in lanes against one figure, bit for bit.
#include "mass_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "compiler.h"
#include "crowd.h"
#include "crowd_lanes.h"
#include "dense_oracle.h"
#include "forward_dynamics.h"
#include "general_dynamics.h"
#include "initial_momenta.h"
#include "lanes.h"
#include "sine_table.h"
#include "test_states.h"

namespace {

using JointMatrix = double[jointCount][jointCount];

const FigureModel* const models[] = {&builtModel(), &labModel()};

// M q, row by row.
void multiply(FigureState& out, const JointMatrix& m, const FigureState& x) {
  for (int i = 0; i < jointCount; ++i) {
    out[i] = 0.0;
    for (int j = 0; j < jointCount; ++j) out[i] += m[i][j] * x[j];
  }
}

double largest(const FigureState& s) {
  double m = 0.0;
  for (int k = 0; k < jointCount; ++k) m = std::max(m, std::fabs(s[k]));
  return m;
}

// Entry by entry the matrix sum_k J_k^T M_k J_k of the dense oracle, with the same table
// trigonometry, on the demo's figure and on the lab's (a heavier hand, a longer arm).
TEST(MassMatrix, EqualsTheDenseMatrixFromKineticEnergy) {
  for (const FigureModel* model : models) {
    const GeneralModel general = untwisted(*model);
    for (const TestState& s : makeTestStates()) {
      double sinQ[jointCount], cosQ[jointCount];
      for (int k = 0; k < jointCount; ++k) {
        sinQ[k] = tableSin(figureSineTable(), s.q[k]);
        cosQ[k] = tableCos(figureSineTable(), s.q[k]);
      }
      JointMatrix dense, m;
      jointSpaceInertia(dense, general, sinQ, cosQ);
      massMatrix(m, *model, s.q);
      for (int i = 0; i < jointCount; ++i) {
        for (int j = 0; j < jointCount; ++j) {
          EXPECT_NEAR(m[i][j], dense[i][j], 1e-12 * std::max(1.0, std::fabs(dense[i][i])))
              << "entry " << i << ", " << j << ", q0 " << s.q[0];
          EXPECT_EQ(m[i][j], m[j][i]) << "entry " << i << ", " << j;
        }
      }
    }
  }
}

// M(q) qdot = p to rounding, for the momenta of given rates (momentaFromRates) and for the rates
// the evaluation gives of given momenta: both ways round between momenta and rates.
TEST(MassMatrix, TakesRatesToTheirMomenta) {
  static FigureWorkspace workspace;
  for (const FigureModel* model : models) {
    for (const TestState& s : makeTestStates()) {
      JointMatrix m;
      massMatrix(m, *model, s.q);
      FigureState rates = s.p, momenta, product;  // the table's momenta taken as rates
      momentaFromRates(*model, momenta, s.q, rates);
      multiply(product, m, rates);
      const double scale = std::max(1.0, largest(momenta));
      for (int k = 0; k < jointCount; ++k) {
        EXPECT_NEAR(product[k], momenta[k], 1e-12 * scale) << "momentaFromRates, joint " << k;
      }
      FigureState dp, dq;
      workspace = FigureWorkspace{};
      evaluateDerivatives(*model, workspace, s.p, s.q, dp, dq);
      multiply(product, m, dq);
      for (int k = 0; k < jointCount; ++k) {
        EXPECT_NEAR(product[k], s.p[k], 1e-10 * std::max(1.0, largest(s.p)))
            << "evaluation's rates, joint " << k;
      }
    }
  }
}

// Lanes of N figures, neighbours at different angles: every lane's matrix has the bits of the
// one-figure matrix of its figure.
template <typename V>
void expectLanesGiveTheOneFigureBits() {
  constexpr int lanes = laneCount<V>;
  const FigureModel& model = labModel();
  const std::vector<TestState> states = makeTestStates();
  const int n = static_cast<int>(states.size());
  const SineTable table = figureSineTable();
  for (int first = 0; first < n; first += lanes) {
    LaneState<V> q;
    for (int i = 0; i < lanes; ++i) {
      for (int k = 0; k < jointCount; ++k) q[k][i] = states[(first + i) % n].q[k];
    }
    static V m[jointCount][jointCount];
    massMatrixOf<V>(m, model, table, q);
    for (int i = 0; i < lanes; ++i) {
      JointMatrix alone;
      massMatrix(alone, model, states[(first + i) % n].q);
      for (int r = 0; r < jointCount; ++r) {
        for (int c = 0; c < jointCount; ++c) {
          const double inLane = m[r][c][i];
          ASSERT_EQ(std::memcmp(&inLane, &alone[r][c], sizeof(double)), 0)
              << lanes << " lanes, lane " << i << ", entry " << r << ", " << c;
        }
      }
    }
  }
}

#if defined(PAPERCROWD_VECTOR_LANES)
PAPERCROWD_VECTOR_OF_DOUBLES(VectorLanes2, 2);
#endif

TEST(MassMatrix, LanesGiveTheOneFigureBits) {
  expectLanesGiveTheOneFigureBits<ArrayLanes<2>>();
  expectLanesGiveTheOneFigureBits<ArrayLanes<4>>();
  expectLanesGiveTheOneFigureBits<ArrayLanes<8>>();
#if defined(PAPERCROWD_VECTOR_LANES)
  expectLanesGiveTheOneFigureBits<VectorLanes2>();
#endif
}

// A crowd's worth of figures at every width this machine runs, the gathers of AVX2 and AVX-512
// among them, neighbours at different angles: every figure's matrix has the one-figure bits, and
// the group code the dispatcher picks for the width says how many figures it took at once.
TEST(MassMatrix, CrowdInLanesGivesTheOneFigureBitsAtEveryWidth) {
  const FigureModel& model = labModel();
  const std::vector<TestState> states = makeTestStates();
  const int n = static_cast<int>(states.size());
  static FigureState angles[figureCount];
  static double alone[figureCount][jointCount][jointCount];
  static double inLanes[figureCount][jointCount][jointCount];
  for (int i = 0; i < figureCount; ++i) {
    angles[i] = states[(7 * i + 3) % n].q;
    massMatrix(alone[i], model, angles[i]);
  }
  for (const int lanes : {1, 2, 4, 8}) {
    if (widestCrowdLanes() < lanes) continue;
    std::memset(inLanes, 0xff, sizeof(inLanes));
    EXPECT_EQ(massMatricesInLanes(inLanes, model, angles, lanes, 0, figureCount), lanes);
    EXPECT_EQ(std::memcmp(inLanes, alone, sizeof(alone)), 0) << lanes << " lanes";
  }
}

}  // namespace
