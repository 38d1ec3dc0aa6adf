#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

namespace desktop {

// Every pixel the software path writes by hand goes through one of these routines, each over
// one run of a row. Pixels are premultiplied 32-bit colours, alpha in the top byte, the
// window's channel order. Each lays a colour over another on all four channels, so the same
// routines draw into the window (which ignores the top byte) and into a layer of its own
// that starts clear.
//
// Each routine comes at three widths from one source: one pixel a step, four (SSE2) and eight
// (AVX2), chosen once at start (the widest the processor runs, or the one --simd asks for);
// every width gives every pixel the very same value.
enum class SpanWidth { Scalar, Sse2, Avx2 };

// A channel weighed by another (both 0-255), rounded to the nearest: a colour channel
// premultiplied by its alpha, or a premultiplied channel tinted. Every premultiplied value the
// front end makes goes through here.
inline Uint32 Weigh(Uint32 v, Uint32 t) {
  const Uint32 m = v * t + 128;
  return (m + (m >> 8)) >> 8;
}

struct SpanRoutines {
  SpanWidth width;
  // Layer composite: n pixels of over laid on n pixels of under (on the one colour ground
  // where under is null), into out. With over null, under (or ground) is copied as it is.
  void (*composite)(Uint32* out, const Uint32* over, const Uint32* under, Uint32 ground, int n);
  // Fill: one premultiplied colour laid over n pixels.
  void (*fill)(Uint32* row, Uint32 over, int n);
  // Fill with coverage: the colour rgb (not premultiplied, its top byte ignored) at
  // alpha[i] laid over row[i] (a shape's smoothed edge).
  void (*fillCovered)(Uint32* row, Uint32 rgb, const Uint8* alpha, int n);
  // Tinted copy: n premultiplied pixels, each channel first weighed by tint's (0xffffffff:
  // as they are), laid over row.
  void (*tint)(Uint32* row, const Uint32* over, Uint32 tint, int n);
};

const char* SpanWidthName(SpanWidth w);
// "scalar", "sse2" or "avx2"; nothing for any other text.
std::optional<SpanWidth> ParseSpanWidth(const std::string& text);
// The routines of one width (for tests; the drawing uses Spans()); null unless this build has
// the width and this processor runs it.
const SpanRoutines* SpanRoutinesOf(SpanWidth w);

// The width in use: chosen once, before the first frame. False (and nothing changes) for a
// width this processor does not run.
bool UseSpanWidth(SpanWidth w);
SpanWidth SpanWidthInUse();
const SpanRoutines& Spans();

// Sampled copy: n pixels of a w x h picture (rows pitch pixels apart) sampled at the nearest
// pixel from (col, line), both in 1/65536ths of a pixel and stepped by (dCol, dLine) per
// pixel, clamped to the picture, tinted and laid over row as the tinted copy does (a turned
// picture, one row of the window at a time).
void SampledCopy(Uint32* row, const Uint32* pixels, int pitch, int w, int h, int64_t col, int64_t line, int64_t dCol,
                 int64_t dLine, Uint32 tint, int n);

}  // namespace desktop
