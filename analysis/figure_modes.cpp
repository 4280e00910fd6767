#include "figure_modes.h"

#include <algorithm>
#include <cmath>

#include "crowd_grid.h"
#include "joint_drives.h"
#include "time_integration.h"

void setDiagonalDrives(JointTorques& torques, const FigureModel& model, int limbMode, int torsoMode,
                       int diagonal) {
  const int row = std::min(diagonal, crowdRows - 1);
  setFigureDrives(torques, model, limbMode, torsoMode, row, diagonal - row);
}

void stateRates(const FigureModel& model, FigureWorkspace& workspace, StateVector& rates,
                const StateVector& x) {
  FigureState p, q, dp, dq;
  for (int k = 0; k < jointCount; ++k) {
    q[k] = x[k];
    p[k] = x[jointCount + k];
  }
  evaluateDerivatives(model, workspace, p, q, dp, dq);
  for (int k = 0; k < jointCount; ++k) {
    rates[k] = dq[k];
    rates[jointCount + k] = dp[k];
  }
}

// The momentum rates at rest (zero momenta) in the given pose.
static void restMomentumRates(const FigureModel& model, FigureWorkspace& workspace,
                              Eigen::Matrix<double, jointCount, 1>& out, const FigureState& q) {
  const FigureState p = {};
  FigureState dp, dq;
  evaluateDerivatives(model, workspace, p, q, dp, dq);
  for (int k = 0; k < jointCount; ++k) {
    out[k] = dp[k];
  }
}

static double newtonFromStart(const FigureModel& model, FigureWorkspace& workspace,
                              FigureState& angles, const FigureState& start) {
  using JointVector = Eigen::Matrix<double, jointCount, 1>;
  using JointMatrix = Eigen::Matrix<double, jointCount, jointCount>;
  FigureState q = start;
  JointVector f;
  restMomentumRates(model, workspace, f, q);
  // Newton's step q -= J^-1 f, halved until |f| (Euclidean, for which the step is a descent
  // direction) falls. The rates are piecewise constant at the
  // table's scale, so once no step helps, q is as close as the table lets it come.
  for (int iteration = 0; iteration < 100; ++iteration) {
    JointMatrix jacobian;
    for (int j = 0; j < jointCount; ++j) {
      FigureState plus = q, minus = q;
      plus[j] += differenceStep;
      minus[j] -= differenceStep;
      JointVector fPlus, fMinus;
      restMomentumRates(model, workspace, fPlus, plus);
      restMomentumRates(model, workspace, fMinus, minus);
      jacobian.col(j) = (fPlus - fMinus) / (2.0 * differenceStep);
    }
    const JointVector step = jacobian.partialPivLu().solve(f);
    bool improved = false;
    for (double scale = 1.0; scale > 1e-4; scale *= 0.5) {
      FigureState trial = q;
      for (int k = 0; k < jointCount; ++k) {
        trial[k] -= scale * step[k];
      }
      JointVector fTrial;
      restMomentumRates(model, workspace, fTrial, trial);
      if (fTrial.norm() < f.norm()) {
        q = trial;
        f = fTrial;
        improved = true;
        break;
      }
    }
    if (!improved) {
      break;
    }
  }
  angles = q;
  // At zero momenta the joint rates are exactly zero, so the momentum rates are the residual.
  return f.lpNorm<Eigen::Infinity>();
}

double findEquilibrium(const FigureModel& model, FigureWorkspace& workspace, FigureState& angles,
                       const FigureState& start) {
  // A drive may push the figure past where Newton's path from the start pose can follow (the
  // residual stalls at a fold), so the Torso is also started a quarter and half turn round.
  double best = newtonFromStart(model, workspace, angles, start);
  const double offsets[] = {1.5707963267948966, -1.5707963267948966, 3.141592653589793};
  for (double offset : offsets) {
    if (best < 1e-2) {
      break;
    }
    FigureState shifted = start, found;
    shifted[Torso] += offset;
    const double residual = newtonFromStart(model, workspace, found, shifted);
    if (residual < best) {
      best = residual;
      angles = found;
    }
  }
  return best;
}

void linearize(const FigureModel& model, FigureWorkspace& workspace, StateMatrix& a,
               const FigureState& angles) {
  StateVector x = StateVector::Zero();
  for (int k = 0; k < jointCount; ++k) {
    x[k] = angles[k];
  }
  for (int j = 0; j < stateSize; ++j) {
    StateVector plus = x, minus = x, ratesPlus, ratesMinus;
    plus[j] += differenceStep;
    minus[j] -= differenceStep;
    stateRates(model, workspace, ratesPlus, plus);
    stateRates(model, workspace, ratesMinus, minus);
    a.col(j) = (ratesPlus - ratesMinus) / (2.0 * differenceStep);
  }
}

std::complex<double> tickFactor(Scheme scheme, std::complex<double> z) {
  FigureState p = {}, q = {};
  p[0] = q[0] = 1.0;
  // d(y0 + i y1)/dt = z (y0 + i y1), once among the momenta and once among the angles.
  advanceTick(
      scheme, p, q,
      [z](const FigureState& pIn, const FigureState& qIn, FigureState& dp, FigureState& dq) {
        dp = FigureState{};
        dq = FigureState{};
        dp[0] = z.real() * pIn[0] - z.imag() * pIn[1];
        dp[1] = z.imag() * pIn[0] + z.real() * pIn[1];
        dq[0] = z.real() * qIn[0] - z.imag() * qIn[1];
        dq[1] = z.imag() * qIn[0] + z.real() * qIn[1];
      },
      1.0);
  return {p[0], p[1]};
}

void figurePdGains(PdGains& gains, const FigureModel& model, const JointTorques& torques) {
  for (int k = 0; k < jointCount; ++k) {
    gains.stiffness[k] = model.joints[k].stiffness;
    gains.damping[k] = k == Torso ? torques.torsoDamping : model.joints[k].damping;
  }
}

namespace {

using Block = Eigen::Matrix<double, jointCount, jointCount>;
using Joints = Eigen::Map<Eigen::Matrix<double, jointCount, 1>>;
using ConstJoints = Eigen::Map<const Eigen::Matrix<double, jointCount, 1>>;

// dq/dt = A_qq q + A_qp p, dp/dt = A_pq q + A_pp p; the implicit scheme's step on it: the rest
// F = dp/dt + K q + D M^-1 p at the start, (M + h D + h^2 K) qdot' = p + h (F - K q),
// q' = q + h qdot', p' = p + h (F - K q' - D qdot').
struct LinearFigure {
  Block qq, qp, pq, pp;
  Block mass;  // M = A_qp^-1
  const PdGains& gains;

  void operator()(const FigureState& p, const FigureState& q, FigureState& dp,
                  FigureState& dq) const {
    const ConstJoints pv(p.values), qv(q.values);
    Joints(dq.values) = qq * qv + qp * pv;
    Joints(dp.values) = pq * qv + pp * pv;
  }
  void implicitUpdate(FigureState& p, FigureState& q, const FigureState& dp, double h) const {
    const ConstJoints k(gains.stiffness), d(gains.damping);
    Joints pv(p.values), qv(q.values);
    const Eigen::Matrix<double, jointCount, 1> rest =
        ConstJoints(dp.values) + k.cwiseProduct(qv) + d.cwiseProduct(qp * pv);
    Block system = mass;
    system.diagonal() += h * d + (h * h) * k;
    const Eigen::Matrix<double, jointCount, 1> rates =
        system.llt().solve(pv + h * (rest - k.cwiseProduct(qv)));
    qv += h * rates;
    pv += h * (rest - k.cwiseProduct(qv) - d.cwiseProduct(rates));
  }
};

}  // namespace

void tickMatrix(StateMatrix& t, Scheme scheme, const StateMatrix& a, const PdGains& gains,
                double h) {
  const Block qp = a.topRightCorner<jointCount, jointCount>();
  const LinearFigure linear{a.topLeftCorner<jointCount, jointCount>(),
                            qp,
                            a.bottomLeftCorner<jointCount, jointCount>(),
                            a.bottomRightCorner<jointCount, jointCount>(),
                            qp.inverse(),
                            gains};
  for (int j = 0; j < stateSize; ++j) {
    FigureState p = {}, q = {};
    if (j < jointCount) {
      q[j] = 1.0;
    } else {
      p[j - jointCount] = 1.0;
    }
    advanceTick(scheme, p, q, linear, h);
    for (int k = 0; k < jointCount; ++k) {
      t(k, j) = q[k];
      t(jointCount + k, j) = p[k];
    }
  }
}

double spectralRadius(const StateMatrix& t) {
  Eigen::EigenSolver<StateMatrix> solver(t, false);
  return solver.eigenvalues().cwiseAbs().maxCoeff();
}

// |mu| for each mode of A: the eigenvalues of the tick matrix, each given to the mode whose vector
// its own lies closest to (largest |cos| of the angle between them, the closest pairs first).
static void matchTickEigenvalues(std::vector<FigureMode>& modes, const StateMatrix& t) {
  Eigen::EigenSolver<StateMatrix> solver(t, true);
  struct Pair {
    double closeness;
    int mode, eigen;
  };
  std::vector<Pair> pairs;
  for (int i = 0; i < stateSize; ++i) {
    for (int j = 0; j < stateSize; ++j) {
      const ModeVector u = solver.eigenvectors().col(j);
      const double closeness =
          std::abs(u.dot(modes[i].vector)) / (u.norm() * modes[i].vector.norm());
      pairs.push_back({closeness, i, j});
    }
  }
  std::sort(pairs.begin(), pairs.end(),
            [](const Pair& x, const Pair& y) { return x.closeness > y.closeness; });
  std::vector<bool> modeDone(stateSize, false), eigenDone(stateSize, false);
  for (const Pair& pair : pairs) {
    if (!modeDone[pair.mode] && !eigenDone[pair.eigen]) {
      modes[pair.mode].amplification = std::abs(solver.eigenvalues()[pair.eigen]);
      modeDone[pair.mode] = eigenDone[pair.eigen] = true;
    }
  }
}

std::vector<FigureMode> figureModes(const StateMatrix& a, const PdGains& gains, Scheme scheme,
                                    double h) {
  Eigen::EigenSolver<StateMatrix> solver(a, true);
  std::vector<FigureMode> modes(stateSize);
  for (int i = 0; i < stateSize; ++i) {
    FigureMode& mode = modes[i];
    mode.lambda = solver.eigenvalues()[i];
    mode.vector = solver.eigenvectors().col(i);
    mode.amplification = std::abs(tickFactor(scheme, h * mode.lambda));
    mode.joint = 0;
    for (int k = 1; k < jointCount; ++k) {
      if (std::abs(mode.vector[k]) > std::abs(mode.vector[mode.joint])) {
        mode.joint = k;
      }
    }
  }
  if (!schemeEntry(scheme).amplifiedByStability) {
    StateMatrix t;
    tickMatrix(t, scheme, a, gains, h);
    matchTickEigenvalues(modes, t);
  }
  std::sort(modes.begin(), modes.end(), [](const FigureMode& x, const FigureMode& y) {
    if (x.lambda.real() != y.lambda.real()) {
      return x.lambda.real() < y.lambda.real();
    }
    return x.lambda.imag() < y.lambda.imag();
  });
  return modes;
}

double largestStableStep(const StateMatrix& a, const PdGains& gains, Scheme scheme) {
  constexpr double grid = 1e-4, largest = 0.1, tolerance = 1e-9;
  auto stable = [&](double h) {
    StateMatrix t;
    tickMatrix(t, scheme, a, gains, h);
    return spectralRadius(t) <= 1.0 + tolerance;
  };
  double below = 0.0, above = grid;
  while (stable(above)) {
    below = above;
    if (above >= largest) {
      return largest;
    }
    above = std::min(above + grid, largest);
  }
  while (above - below > tolerance) {
    const double middle = 0.5 * (below + above);
    (stable(middle) ? below : above) = middle;
  }
  return below;
}

void stepWithoutTorques(const FigureModel& model, FigureWorkspace& workspace, FigureState& p,
                        FigureState& q, Scheme scheme, double h) {
  // Limb mode 2 drives no figure; torso mode 0 sets its drive to 0.
  setFigureDrives(workspace.torques, model, 2, 0, 0, 0);
  advanceTick(
      scheme, p, q,
      [&](const FigureState& pIn, const FigureState& qIn, FigureState& dp, FigureState& dq) {
        evaluateDerivatives(model, workspace, pIn, qIn, dp, dq);
        for (int k = 0; k < jointCount; ++k) {
          dp[k] -= workspace.torques.pdTorques[k];
        }
      },
      h);
}

void placeBodies(const FigureModel& model, BodyPlacement placements[jointCount],
                 const FigureState& q) {
  // The joints' axes are parallel: world angles add along the tree (the model has no twist).
  double worldAngle[jointCount];
  for (int k = 0; k < jointCount; ++k) {
    const BodyModel& body = model.bodies[k];
    BodyPlacement& out = placements[k];
    if (body.parent == noParent) {
      worldAngle[k] = q[k];
      out.jointX = 0.0;
      out.jointY = 0.0;
    } else {
      const double parentAngle = worldAngle[body.parent];
      const BodyPlacement& parent = placements[body.parent];
      worldAngle[k] = parentAngle + q[k];
      out.jointX = parent.jointX + body.jointOffset * std::cos(parentAngle);
      out.jointY = parent.jointY + body.jointOffset * std::sin(parentAngle);
    }
    out.endX = out.jointX + bodyLength * std::cos(worldAngle[k]);
    out.endY = out.jointY + bodyLength * std::sin(worldAngle[k]);
  }
}
