#pragma once

#include <string>
#include <vector>

namespace platform {

// How a label keeps its text inside its box (the object's size): the font shrinks from the
// label's size down to minSize, the text wrapping into at most `lines` lines; what still does
// not fit at minSize is cut with an ellipsis at the end of the last line. minSize 0: the label
// has no rule (the text wraps at the box's width and may leave it).
struct TextFit {
  int minSize = 0;
  int lines = 1;
};

// What fitting needs of a font, in pixels at a pixel size: the width of one line and the
// height of a block of n lines. Implemented over the font the window draws with.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual int Width(const std::string& line, int pixelSize) = 0;
  virtual int Height(int lines, int pixelSize) = 0;
};

struct FittedText {
  std::vector<std::string> lines;
  int pixelSize = 0;
  bool cut = false;  // the text was shortened with an ellipsis
  std::string Joined() const;
};

// Sets the text as large as it fits into a box of boxW x boxH pixels, from pixelSize down to
// minPixelSize, in at most maxLines lines (explicit line breaks kept, else breaks at spaces).
// At minPixelSize a text that still does not fit keeps the lines the box holds (one at least),
// the last one ending in "…"; a word wider than the box is broken between letters. Cuts fall
// between whole UTF-8 characters.
FittedText FitText(const std::string& text, int pixelSize, int minPixelSize, int maxLines, int boxW, int boxH,
                   TextMeasure& measure);

}  // namespace platform
