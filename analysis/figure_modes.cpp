#include "figure_modes.h"

#include <algorithm>
#include <cmath>

#include "crowd_grid.h"
#include "joint_drives.h"
#include "time_integration.h"

void setDiagonalDrives(JointTorques& torques, int limbMode, int torsoMode, int diagonal) {
  const int row = std::min(diagonal, crowdRows - 1);
  setFigureDrives(torques, limbMode, torsoMode, row, diagonal - row);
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

double tickAmplification(std::complex<double> lambda, double h) {
  FigureState re = {}, im = {};
  re[0] = 1.0;
  // d(re + i im)/dt = lambda (re + i im), on the first entry only.
  advanceTwoSteps(
      re, im,
      [lambda](const FigureState& p, const FigureState& q, FigureState& dp, FigureState& dq) {
        dp = FigureState{};
        dq = FigureState{};
        dp[0] = lambda.real() * p[0] - lambda.imag() * q[0];
        dq[0] = lambda.imag() * p[0] + lambda.real() * q[0];
      },
      h);
  return std::hypot(re[0], im[0]);
}

std::vector<FigureMode> figureModes(const StateMatrix& a, double h) {
  Eigen::EigenSolver<StateMatrix> solver(a, true);
  std::vector<FigureMode> modes(stateSize);
  for (int i = 0; i < stateSize; ++i) {
    FigureMode& mode = modes[i];
    mode.lambda = solver.eigenvalues()[i];
    mode.vector = solver.eigenvectors().col(i);
    mode.amplification = tickAmplification(mode.lambda, h);
    mode.joint = 0;
    for (int k = 1; k < jointCount; ++k) {
      if (std::abs(mode.vector[k]) > std::abs(mode.vector[mode.joint])) {
        mode.joint = k;
      }
    }
  }
  std::sort(modes.begin(), modes.end(), [](const FigureMode& x, const FigureMode& y) {
    if (x.lambda.real() != y.lambda.real()) {
      return x.lambda.real() < y.lambda.real();
    }
    return x.lambda.imag() < y.lambda.imag();
  });
  return modes;
}

void stepWithoutTorques(const FigureModel& model, FigureWorkspace& workspace, FigureState& p,
                        FigureState& q, double h) {
  // Limb mode 2 drives no figure; torso mode 0 sets its drive to 0.
  setFigureDrives(workspace.torques, 2, 0, 0, 0);
  advanceTwoSteps(
      p, q,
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
