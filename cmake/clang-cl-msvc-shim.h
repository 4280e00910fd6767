// Forced ahead of every unit of the MSVC-mode compile check (cmake/clang-cl-msvc.cmake): it lets
// the MinGW-w64 C headers and GCC's C++ library, written for GCC, stand in for Microsoft's under a
// compiler in MSVC mode, which has neither GCC's builtin macros nor its attribute placement.
// Nothing of the project's own code is changed by it.
#pragma once

#include <_mingw.h>

// The C headers put their attributes after the declarator, where MSVC takes none.
#undef __MINGW_ATTRIB_NORETURN
#define __MINGW_ATTRIB_NORETURN
#undef __MINGW_ATTRIB_DEPRECATED
#define __MINGW_ATTRIB_DEPRECATED
#undef __MINGW_NOTHROW
#define __MINGW_NOTHROW
#undef __MINGW_ATTRIB_DEPRECATED_MSVC2005
#define __MINGW_ATTRIB_DEPRECATED_MSVC2005
#undef __MINGW_ATTRIB_DEPRECATED_SEC_WARN
#define __MINGW_ATTRIB_DEPRECATED_SEC_WARN

// What GCC predefines and its C++ library reads: the lock-free atomics and the 128-bit integer.
#define __GCC_ATOMIC_BOOL_LOCK_FREE 2
#define __GCC_ATOMIC_CHAR_LOCK_FREE 2
#define __GCC_ATOMIC_CHAR16_T_LOCK_FREE 2
#define __GCC_ATOMIC_CHAR32_T_LOCK_FREE 2
#define __GCC_ATOMIC_WCHAR_T_LOCK_FREE 2
#define __GCC_ATOMIC_SHORT_LOCK_FREE 2
#define __GCC_ATOMIC_INT_LOCK_FREE 2
#define __GCC_ATOMIC_LONG_LOCK_FREE 2
#define __GCC_ATOMIC_LLONG_LOCK_FREE 2
#define __GCC_ATOMIC_POINTER_LOCK_FREE 2
#define __GCC_ATOMIC_TEST_AND_SET_TRUEVAL 1
#define __GLIBCXX_TYPE_INT_N_0 __int128
#define __GLIBCXX_BITSIZE_INT_N_0 128

// The old annotations of the C headers name no-argument macros __in and __out, which GCC's C++
// library uses as parameter names (the headers leave them out for GCC alone).
#include <sal.h>
#undef __in
#undef __out
#undef __inout
#undef __deref
#undef __deref_out
#undef __deref_opt_out
#undef __deref_out_opt

// The C headers' _setjmp takes the frame as a second argument, as GCC's builtin does; the
// compiler's <intrin.h>, which Eigen includes under MSVC, declares MSVC's one-argument form. The
// C headers' declaration goes under another name: nothing here calls either.
#define _setjmp papercrowd_mingw_setjmp
#include <setjmp.h>
#undef _setjmp

// The C headers define __attribute__ away for a compiler that is not GCC, as MSVC has none. The
// compiler's own intrinsics need it, so they come now, with it back; after them it is dropped
// again, so that our own code relying on a GCC attribute (a vector type, say) fails here as it
// would under MSVC.
#undef __attribute__
#include <x86intrin.h>
#define __attribute__(x)
