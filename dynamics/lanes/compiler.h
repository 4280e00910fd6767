#pragma once

// The compiler-specific words of the dynamics, each written once here. GCC and clang (both define
// __GNUC__) get their extensions; any other compiler, MSVC among them, the portable forms.

// A function always inlined into its caller. The width-4 crowd step's unit is built for a wider
// instruction set, and an out-of-line copy of its own must never stand in for the baseline one.
#if defined(__GNUC__)
#define PAPERCROWD_ALWAYS_INLINE __attribute__((always_inline)) inline
#elif defined(_MSC_VER)
#define PAPERCROWD_ALWAYS_INLINE __forceinline
#else
#define PAPERCROWD_ALWAYS_INLINE inline
#endif

// A function never inlined: the lane groups' evaluation, which every scheme calls several times a
// tick, is kept once per width instead of once per call (the page's module is sized by it).
#if defined(__GNUC__)
#define PAPERCROWD_NEVER_INLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define PAPERCROWD_NEVER_INLINE __declspec(noinline)
#else
#define PAPERCROWD_NEVER_INLINE
#endif

// A function the page's module keeps small: in the browser build it is optimized for size (the
// page is downloaded on every visit) where its speed matters little to a frame; elsewhere as the
// rest. The step implicit in the PD torques, which only a class that picks it runs.
#if defined(__EMSCRIPTEN__)
#define PAPERCROWD_SMALL_ON_THE_PAGE __attribute__((minsize))
#else
#define PAPERCROWD_SMALL_ON_THE_PAGE
#endif

// N doubles in one vector register, with GCC's vector extensions: each operation rounds every lane
// as the same operation on one double would. Where they are missing the lanes are plain arrays
// (ArrayLanes in lanes.h), which round the same way.
// PAPERCROWD_VECTOR_OF_INTS gives as many 32-bit ints, for the lanes' table indices.
#if defined(__GNUC__)
#define PAPERCROWD_VECTOR_LANES 1
#define PAPERCROWD_VECTOR_OF_DOUBLES(name, lanes) \
  typedef double name __attribute__((vector_size((lanes) * sizeof(double))))
#define PAPERCROWD_VECTOR_OF_INTS(name, lanes) \
  typedef int name __attribute__((vector_size((lanes) * sizeof(int))))
#endif
