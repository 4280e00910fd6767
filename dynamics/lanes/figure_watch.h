#pragma once

#include <cstring>
#include <type_traits>

#include "joint_id.h"
#include "lanes.h"
#include "watch_block.h"

// a > b ? a : b in each lane.
template <typename V>
inline V largerOf(const V& a, const V& b) {
#if defined(PAPERCROWD_VECTOR_LANES)
  constexpr bool compares = !isArrayLanes<V>;
#else
  constexpr bool compares = std::is_same_v<V, double>;
#endif
  if constexpr (compares) {
    return a > b ? a : b;
  } else {
    V out;
    for (int i = 0; i < laneCount<V>; ++i) out[i] = a[i] > b[i] ? a[i] : b[i];
    return out;
  }
}

template <typename V>
inline V loadLanes(const double* from) {
  V v;
  std::memcpy(&v, from, sizeof(V));
  return v;
}

template <typename V>
inline void storeLanes(double* to, const V& v) {
  std::memcpy(to, &v, sizeof(V));
}

// Folds laneCount<V> figures' momenta p and angles q into the block's lanes lane, lane + 1, ...
// The largest values are only meant while every value is finite: a NaN never wins a comparison.
template <typename V, typename State>
inline void watchFigures(WatchBlock& block, int lane, const State& p, const State& q) {
  for (int k = 0; k < jointCount; ++k) {
    const V largestQ = loadLanes<V>(&block.largestAbsAngle[k][lane]);
    const V largestP = loadLanes<V>(&block.largestAbsMomentum[k][lane]);
    const V nonFinite = loadLanes<V>(&block.nonFinite[k][lane]);
    storeLanes(&block.largestAbsAngle[k][lane], largerOf(largerOf(q[k], -q[k]), largestQ));
    storeLanes(&block.largestAbsMomentum[k][lane], largerOf(largerOf(p[k], -p[k]), largestP));
    storeLanes(&block.nonFinite[k][lane], nonFinite + (q[k] * 0.0 + p[k] * 0.0));
  }
}
