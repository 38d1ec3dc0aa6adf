// For the self-test of tests/support/check_span_widths.py: two functions holding AVX code
// where the game must hold none, one that hands its pixels on to an eight-pixel routine, one
// clean, and one eight-pixel span routine, which may hold AVX2.
typedef unsigned Eight __attribute__((vector_size(32)));
typedef unsigned Four __attribute__((vector_size(16)));

extern "C" __attribute__((target("avx2"))) void planted_ymm_in_scalar(Eight* p) { *p += *p; }
// Four pixels, but VEX-encoded: no ymm register, and still not for every x86-64.
extern "C" __attribute__((target("avx"))) void planted_vex_in_four_pixels(Four* p) { *p += *p; }
extern "C" void planted_clean(Four* p) { *p += *p; }

namespace desktop {
namespace {
__attribute__((target("avx2"))) void FillAvx2(Eight* p) { *p += *p; }
}  // namespace
void (*planted_kept)(Eight*) = FillAvx2;
}  // namespace desktop

// A four-pixel routine whose rest goes to the eight-pixel one.
extern "C" void planted_call_of_eight_pixels(Eight* p) { desktop::FillAvx2(p); }
