#pragma once

#include "joint_id.h"

// What a run of many figures follows of each, tick by tick, kept up in the lanes that step them.
// Figures are watched in blocks of eight, joint by joint as the lanes hold them: figure i of a
// range at lane i % 8 of block i / 8. Every lane group of the range step (crowd_lanes.h) lies
// within one block, since each starts at a multiple of its width.
constexpr int watchLanes = 8;

// Aligned to a row of eight lanes, so that the widest lanes read and write whole cache lines.
struct alignas(64) WatchBlock {
  // The largest |q| and |p| each joint has reached.
  double largestAbsAngle[jointCount][watchLanes];
  double largestAbsMomentum[jointCount][watchLanes];
  // A sum of q * 0 + p * 0 over the ticks: zero while every value stays finite, NaN from the first
  // that is not.
  double nonFinite[jointCount][watchLanes];
  // The kinetic energy after the last tick, where the step was asked for it, J.
  double kinetic[watchLanes];
};
