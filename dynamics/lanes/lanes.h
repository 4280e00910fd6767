#pragma once

#include <type_traits>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "compiler.h"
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

// Four or eight lanes look the table up in vector instructions, every lane at once (the gathers
// of AVX2 and AVX-512). Two lanes, plain arrays and one figure look up lane by lane.
#if defined(PAPERCROWD_VECTOR_LANES)
template <typename V>
constexpr bool isArrayLanes = false;
template <int N>
constexpr bool isArrayLanes<ArrayLanes<N>> = true;

template <typename V>
constexpr bool gathersSamples =
    !std::is_same_v<V, double> && !isArrayLanes<V> && (laneCount<V> == 4 || laneCount<V> == 8);

PAPERCROWD_VECTOR_OF_INTS(FourIndices, 4);
PAPERCROWD_VECTOR_OF_INTS(EightIndices, 8);
template <typename V>
using LaneIndices = std::conditional_t<laneCount<V> == 8, EightIndices, FourIndices>;

// samples[index] of every lane. The masked gathers, every lane on, from a zero start: GCC 12's
// unmasked ones start from a register it warns is uninitialized.
template <typename V>
PAPERCROWD_ALWAYS_INLINE V gatherSamples(const double* samples, const LaneIndices<V>& index) {
#if defined(__AVX512F__)
  if constexpr (laneCount<V> == 8) {
    return reinterpret_cast<V>(_mm512_mask_i32gather_pd(
        _mm512_setzero_pd(), 0xFF, reinterpret_cast<__m256i>(index), samples, 8));
  }
#endif
#if defined(__AVX2__)
  if constexpr (laneCount<V> == 4) {
    const __m256d everyLane = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    return reinterpret_cast<V>(_mm256_mask_i32gather_pd(
        _mm256_setzero_pd(), samples, reinterpret_cast<__m128i>(index), everyLane, 8));
  }
#endif
  V out;
  for (int i = 0; i < laneCount<V>; ++i) out[i] = samples[index[i]];
  return out;
}

// Whether every lane of every joint's angle x is within the direct lookup's reach for both its
// sine and its cosine (the sine of 1.5707963267948966 - x): fewer than 2^30 - 1 whole turns, a
// turn short of tableSin's own limit.
template <typename V, typename State>
PAPERCROWD_ALWAYS_INLINE bool allWithinDirectReach(const State& x) {
  constexpr double reach = 1073741823.0;
  auto within = splat<V>(0.0) == splat<V>(0.0);
  for (int k = 0; k < jointCount; ++k) {
    const V turns = x[k] * 0.15915494309189535;
    within &= turns < reach;
    within &= turns > -reach;  // NaN fails both
  }
  for (int i = 0; i < laneCount<V>; ++i) {
    if (!within[i]) return false;
  }
  return true;
}

// tableSin of every lane for angles within reach: its arithmetic, operation for operation, in
// vector instructions (each rounds as on one double; the conversions truncate toward zero as
// static_cast<int> does), then the sample at or just below |r|, negated where r < 0.
template <typename V>
PAPERCROWD_ALWAYS_INLINE V directSin(const SineTable& table, const V& x) {
  using Index = LaneIndices<V>;
  const V turns = x * 0.15915494309189535;
  const Index k = __builtin_convertvector(turns, Index);
  const V r = x - __builtin_convertvector(k, V) * 6.283185307179586;  // as tableSin
  const Index i = __builtin_convertvector(r / table.step, Index);
  const V sample = gatherSamples<V>(table.samples, i < 0 ? -i : i);
  return r < 0.0 ? -sample : sample;
}
#else
template <typename V>
constexpr bool gathersSamples = false;
// Declared for the passes' discarded branch; never instantiated where no lanes gather.
template <typename V, typename State>
bool allWithinDirectReach(const State& x);
template <typename V>
V directSin(const SineTable& table, const V& x);
#endif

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
