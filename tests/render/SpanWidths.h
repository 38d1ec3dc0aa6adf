#pragma once

#include <vector>

#include "app/desktop/Spans.h"

namespace desktop {

// Every width of the span routines this processor runs, scalar first.
inline std::vector<SpanWidth> WidthsThatRun() {
  std::vector<SpanWidth> widths;
  for (SpanWidth w : {SpanWidth::Scalar, SpanWidth::Sse2, SpanWidth::Avx2})
    if (SpanRoutinesOf(w)) widths.push_back(w);
  return widths;
}

// Draws at one width while it lives; the width in use before comes back after.
class DrawingAtWidth {
 public:
  explicit DrawingAtWidth(SpanWidth w) : before_(SpanWidthInUse()) { UseSpanWidth(w); }
  ~DrawingAtWidth() { UseSpanWidth(before_); }
  DrawingAtWidth(const DrawingAtWidth&) = delete;
  DrawingAtWidth& operator=(const DrawingAtWidth&) = delete;

 private:
  SpanWidth before_;
};

}  // namespace desktop
