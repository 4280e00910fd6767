#include "rounded_sine.h"

// The error-free sums and products below hold only if every operation is rounded on its own: a
// multiply fused with the add after it (FMA contraction) breaks the splitting of the products.
// The build passes -ffp-contract=off (MSVC: /fp:precise); the pragmas keep this file right even
// without it.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#elif defined(_MSC_VER)
#pragma fp_contract(off)
#endif

// How the result comes out correctly rounded. x is reduced to r = x - n pi/2, |r| <= pi/4, with
// pi/2 held as three doubles of 50 bits each (their sum is pi/2 within 1.1e-47), so every n * part
// is exact and r is known, as a double-double, within about 2^-100 of its own size even at 2 pi,
// where r is only 2.4e-16. sin r or cos r is then summed as a Taylor polynomial, each level in
// double-double only as far as its share of the result needs it, and the deepest terms in double:
// the sum is within about 2^-78 of the result, relative, that is 2^-25 of an ulp (over the sine
// table's million angles at most 5e-9 of an ulp). The one rounding left is the final hi + lo,
// which rounds that double-double to the nearest double. Over those angles the exact sine comes
// no closer than 6.8e-7 of an ulp to a midpoint between two doubles, so the error cannot carry any
// of them across: each sample is the correctly rounded sine.

namespace {

// An unevaluated sum hi + lo with |lo| <= half an ulp of hi.
struct DoubleDouble {
  double hi;
  double lo;
};

// a + b exactly, provided |a| >= |b| or a is zero.
inline void quickTwoSum(DoubleDouble& out, double a, double b) {
  const double sum = a + b;
  out.lo = b - (sum - a);
  out.hi = sum;
}

// a + b exactly, for any a and b.
inline void twoSum(DoubleDouble& out, double a, double b) {
  const double sum = a + b;
  const double bPart = sum - a;
  out.lo = (a - (sum - bPart)) + (b - bPart);
  out.hi = sum;
}

// a = hi + lo, each of at most 26 significant bits, so products of halves are exact (Veltkamp).
inline void split(double& hi, double& lo, double a) {
  const double scaled = 134217729.0 * a;  // 2^27 + 1
  hi = scaled - (scaled - a);
  lo = a - hi;
}

// a * b exactly (Dekker), without a fused multiply-add.
inline void twoProduct(DoubleDouble& out, double a, double b) {
  double aHi, aLo, bHi, bLo;
  split(aHi, aLo, a);
  split(bHi, bLo, b);
  const double product = a * b;
  out.lo = ((aHi * bHi - product) + aHi * bLo + aLo * bHi) + aLo * bLo;
  out.hi = product;
}

// a * b, within about 2^-104 of it.
inline void multiply(DoubleDouble& out, const DoubleDouble& a, const DoubleDouble& b) {
  DoubleDouble p;
  twoProduct(p, a.hi, b.hi);
  const double cross = a.hi * b.lo + a.lo * b.hi;
  quickTwoSum(out, p.hi, p.lo + cross);
}

// For sums without heavy cancellation, as in the polynomials below (each term is under a
// tenth of the one before it).
inline void add(DoubleDouble& out, const DoubleDouble& a, const DoubleDouble& b) {
  DoubleDouble s;
  twoSum(s, a.hi, b.hi);
  quickTwoSum(out, s.hi, s.lo + (a.lo + b.lo));
}

// pi/2 = piHalf1 + piHalf2 + piHalf3 (+ 1.1e-47); each has 50 significant bits, so n * part is
// exact for n < 8.
constexpr double piHalf1 = 0x1.921fb54442d18p+0;
constexpr double piHalf2 = 0x1.1a62633145c08p-54;
constexpr double piHalf3 = -0x1.1f1976b7ed8f8p-106;
constexpr double twoOverPi = 0x1.45f306dc9c883p-1;

// Taylor coefficients (-1)^k / (2k+1)! of sin r / r in s = r^2, and (-1)^k / (2k)! of cos r.
// The leading ones as double-doubles (hi, lo); the tail, whose terms are under 3e-9 of the
// result for |r| <= pi/4, in double.
constexpr DoubleDouble sineHead[] = {
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},   // -1/3!
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},     // 1/5!
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},  // -1/7!
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},   // 1/9!
};
constexpr double sineTail[] = {
    -0x1.ae64567f544e4p-26,  // -1/11!
    0x1.6124613a86d09p-33,   // 1/13!
    -0x1.ae7f3e733b81fp-41,  // -1/15!
    0x1.952c77030ad4ap-49,   // 1/17!
    -0x1.2f49b46814157p-57,  // -1/19!
    0x1.71b8ef6dcf572p-66,   // 1/21!
    -0x1.761b41316381ap-75,  // -1/23!
    0x1.3f3ccdd165fa9p-84,   // 1/25!
    -0x1.d1ab1c2dccea3p-94,  // -1/27!
    0x1.259f98b4358adp-103,  // 1/29!
};
constexpr DoubleDouble cosineHead[] = {
    {-0x1.0000000000000p-1, 0.0},                      // -1/2!
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},     // 1/4!
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},   // -1/6!
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},    // 1/8!
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},  // -1/10!
};
constexpr double cosineTail[] = {
    0x1.1eed8eff8d898p-29,   // 1/12!
    -0x1.93974a8c07c9dp-37,  // -1/14!
    0x1.ae7f3e733b81fp-45,   // 1/16!
    -0x1.6827863b97d97p-53,  // -1/18!
    0x1.e542ba4020225p-62,   // 1/20!
    -0x1.0ce396db7f853p-70,  // -1/22!
    0x1.f2cf01972f578p-80,   // 1/24!
    -0x1.88e85fc6a4e5ap-89,  // -1/26!
    0x1.0a18a2635085dp-98,   // 1/28!
};

// The square s = r^2, with its leading part split once for all the products by s.
struct Square {
  DoubleDouble value;
  double hiHigh;
  double hiLow;
};

// s * a, within about 2^-104 of it.
inline void multiplyBySquare(DoubleDouble& out, const Square& s, const DoubleDouble& a) {
  double aHigh, aLow;
  split(aHigh, aLow, a.hi);
  const double product = s.value.hi * a.hi;
  const double error =
      ((s.hiHigh * aHigh - product) + s.hiHigh * aLow + s.hiLow * aHigh) + s.hiLow * aLow;
  const double cross = s.value.hi * a.lo + s.value.lo * a.hi;
  quickTwoSum(out, product, error + cross);
}

// head[0] + head[1] s + ... + s^(headCount - 1) (head[headCount - 1] + s tail(s)) for each
// lane. The innermost level is known well enough with s tail(s) in double; every other level is a
// double-double step. The lanes are independent, so their steps overlap in the processor.
template <int lanes, int headCount, int tailCount>
void series(DoubleDouble (&out)[lanes], const DoubleDouble (&head)[headCount],
            const double (&tail)[tailCount], const Square (&s)[lanes]) {
  for (int j = 0; j < lanes; ++j) {
    double tailSum = tail[tailCount - 1];
    for (int k = tailCount - 2; k >= 0; --k) tailSum = tail[k] + s[j].value.hi * tailSum;
    twoSum(out[j], head[headCount - 1].hi, s[j].value.hi * tailSum);
    quickTwoSum(out[j], out[j].hi, out[j].lo + head[headCount - 1].lo);
  }
  for (int k = headCount - 2; k >= 0; --k) {
    for (int j = 0; j < lanes; ++j) {
      DoubleDouble scaled;
      multiplyBySquare(scaled, s[j], out[j]);
      add(out[j], head[k], scaled);
    }
  }
}

// The quadrant n of x (n pi/2 nearest to x), for 0 <= x <= 8.
inline int quadrantOf(double x) { return static_cast<int>(x * twoOverPi + 0.5); }

// sin x for lanes that share the quadrant n, rounded once.
template <int lanes>
void sineInQuadrant(double (&out)[lanes], const double (&x)[lanes], int n) {
  const double turns = static_cast<double>(n);
  DoubleDouble r[lanes];
  Square s[lanes];
  for (int j = 0; j < lanes; ++j) {
    // r = x - n pi/2. x - n * piHalf1 is exact: both are multiples of 2^-53 (x >= 1/2 once
    // n >= 1) and their difference is below 1.
    twoSum(r[j], x[j] - turns * piHalf1, -(turns * piHalf2));
    quickTwoSum(r[j], r[j].hi, r[j].lo - turns * piHalf3);
    // s = r^2; the lo * lo term is below 2^-106 of it.
    twoProduct(s[j].value, r[j].hi, r[j].hi);
    quickTwoSum(s[j].value, s[j].value.hi, s[j].value.lo + 2.0 * r[j].hi * r[j].lo);
    split(s[j].hiHigh, s[j].hiLow, s[j].value.hi);
  }
  DoubleDouble q[lanes];
  if (n % 2 == 0) {  // sin r = r + r s q(s)
    series(q, sineHead, sineTail, s);
    for (int j = 0; j < lanes; ++j) {
      DoubleDouble correction;
      multiplyBySquare(correction, s[j], q[j]);
      multiply(correction, r[j], correction);
      add(q[j], r[j], correction);
    }
  } else {  // cos r = 1 + s q(s)
    series(q, cosineHead, cosineTail, s);
    for (int j = 0; j < lanes; ++j) {
      DoubleDouble correction;
      multiplyBySquare(correction, s[j], q[j]);
      add(q[j], DoubleDouble{1.0, 0.0}, correction);
    }
  }
  for (int j = 0; j < lanes; ++j) {
    // The one rounding: hi + lo to the nearest double.
    const double rounded = q[j].hi + q[j].lo;
    out[j] = (n % 4 < 2) ? rounded : -rounded;
  }
}

}  // namespace

double roundedSine(double x) {
  const double in[1] = {x};
  double out[1];
  sineInQuadrant(out, in, quadrantOf(x));
  return out[0];
}

void fillRoundedSines(double* samples, int count, double step) {
  // Eight neighbouring angles at a time; the rare groups that straddle a quadrant go one by one.
  constexpr int lanes = 8;
  int i = 0;
  for (; i + lanes <= count; i += lanes) {
    double x[lanes];
    for (int j = 0; j < lanes; ++j) x[j] = static_cast<double>(i + j) * step;
    const int n = quadrantOf(x[0]);
    if (quadrantOf(x[lanes - 1]) == n) {
      double out[lanes];
      sineInQuadrant(out, x, n);
      for (int j = 0; j < lanes; ++j) samples[i + j] = out[j];
    } else {
      for (int j = 0; j < lanes; ++j) samples[i + j] = roundedSine(x[j]);
    }
  }
  for (; i < count; ++i) samples[i] = roundedSine(static_cast<double>(i) * step);
}
