#pragma once

#include <type_traits>

#include "joint_id.h"
#include "sine_table.h"

// The planar passes run on one figure (V = double) or on several side by side, one per lane of a
// vector of doubles: GCC's vector extensions where the compiler has them (compiler.h), else the
// plain arrays below. Additions, multiplications and divisions round each lane exactly as they
// round a double, and the build never contracts them into fused multiply-adds, so every lane
// gives the bits its figure gives alone.

// N doubles side by side as a plain array, every operation lane by lane: the lanes of a compiler
// without vector extensions, and the same bits as theirs.
template <int N>
struct ArrayLanes {
  double lane[N];

  double& operator[](int i) { return lane[i]; }
  const double& operator[](int i) const { return lane[i]; }
};

// Each lane's result of op on the lanes of a and b.
template <int N, typename Op>
inline ArrayLanes<N> eachPair(const ArrayLanes<N>& a, const ArrayLanes<N>& b, Op op) {
  ArrayLanes<N> out;
  for (int i = 0; i < N; ++i) out.lane[i] = op(a.lane[i], b.lane[i]);
  return out;
}
template <int N>
inline ArrayLanes<N> broadcast(double x) {
  ArrayLanes<N> out;
  for (int i = 0; i < N; ++i) out.lane[i] = x;
  return out;
}

// +, -, * and / of two lane sets, or of a double (in every lane) and a lane set.
#define PAPERCROWD_ARRAY_LANES_OPERATOR(symbol)                                          \
  template <int N>                                                                       \
  inline ArrayLanes<N> operator symbol(const ArrayLanes<N>& a, const ArrayLanes<N>& b) { \
    return eachPair(a, b, [](double x, double y) { return x symbol y; });                \
  }                                                                                      \
  template <int N>                                                                       \
  inline ArrayLanes<N> operator symbol(double a, const ArrayLanes<N>& b) {               \
    return broadcast<N>(a) symbol b;                                                     \
  }                                                                                      \
  template <int N>                                                                       \
  inline ArrayLanes<N> operator symbol(const ArrayLanes<N>& a, double b) {               \
    return a symbol broadcast<N>(b);                                                     \
  }                                                                                      \
  template <int N>                                                                       \
  inline ArrayLanes<N>& operator symbol##=(ArrayLanes<N>& a, const ArrayLanes<N>& b) {   \
    return a = a symbol b;                                                               \
  }
PAPERCROWD_ARRAY_LANES_OPERATOR(+)
PAPERCROWD_ARRAY_LANES_OPERATOR(-)
PAPERCROWD_ARRAY_LANES_OPERATOR(*)
PAPERCROWD_ARRAY_LANES_OPERATOR(/)
#undef PAPERCROWD_ARRAY_LANES_OPERATOR

template <int N>
inline ArrayLanes<N> operator-(const ArrayLanes<N>& a) {
  ArrayLanes<N> out;
  for (int i = 0; i < N; ++i) out.lane[i] = -a.lane[i];
  return out;
}

template <typename V>
constexpr int laneCount = sizeof(V) / sizeof(double);

// x in every lane.
template <typename V>
inline V splat(double x) {
  if constexpr (std::is_same_v<V, double>) {
    return x;
  } else {
    V v;
    for (int i = 0; i < laneCount<V>; ++i) v[i] = x;
    return v;
  }
}

// f of each lane's value: for what has no vector form, such as a table lookup.
template <typename V, typename Scalar>
inline V eachLane(const V& x, Scalar f) {
  if constexpr (std::is_same_v<V, double>) {
    return f(x);
  } else {
    V v;
    for (int i = 0; i < laneCount<V>; ++i) v[i] = f(x[i]);
    return v;
  }
}

// The table's sine and cosine lane by lane.
template <typename V>
inline V laneSin(const SineTable& table, const V& x) {
  return eachLane(x, [&table](double angle) { return tableSin(table, angle); });
}
template <typename V>
inline V laneCos(const SineTable& table, const V& x) {
  return eachLane(x, [&table](double angle) { return tableCos(table, angle); });
}

// One value per joint for every lane: the lanes' angles, momenta or rates.
template <typename V>
struct LaneState {
  V values[jointCount];

  V& operator[](int joint) { return values[joint]; }
  const V& operator[](int joint) const { return values[joint]; }
};

// The torques of the figures in the lanes, as JointTorques holds one figure's.
template <typename V>
struct LaneTorques {
  LaneState<V> pdTorques;
  LaneState<V> driveTorques;
  V torsoDamping;
};
