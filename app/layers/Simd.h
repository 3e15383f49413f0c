// Whether this build uses the SSE2 paths: only where the compiler targets a processor with SSE2,
// and not when the build switches them off (-DLUMETRA_SIMD=OFF) to check the portable ones.
#pragma once

#if defined(__SSE2__) && !defined(LUMETRA_NO_SIMD)
#define LUMETRA_USE_SSE2 1
#else
#define LUMETRA_USE_SSE2 0
#endif
