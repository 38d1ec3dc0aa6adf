#include "platform/TextFit.h"

#include <algorithm>

namespace platform {

namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

// Byte offsets at which the UTF-8 characters of s start, and s's end.
std::vector<size_t> CharStarts(const std::string& s) {
  std::vector<size_t> at;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) at.push_back(i);
  at.push_back(s.size());
  return at;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The longest start of s (whole characters, trailing spaces dropped) that fits boxW with
// suffix after it; its length in bytes, 0 when not even one character does.
size_t LongestFittingStart(const std::string& s, const std::string& suffix, int size, int boxW, TextMeasure& m) {
  std::vector<size_t> at = CharStarts(s);
  size_t lo = 1, hi = at.size() - 1, best = 0;
  while (lo <= hi) {
    size_t mid = (lo + hi) / 2;
    if (m.Width(TrimRight(s.substr(0, at[mid])) + suffix, size) <= boxW) {
      best = at[mid];
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

struct Wrapped {
  std::vector<std::string> lines;
  bool overWide = false;  // a word was wider than the box
};

// Breaks the text into lines no wider than boxW, greedily at spaces, keeping its own line
// breaks. A word wider than the box stands on a line of its own, or with breakWords is broken
// between letters.
Wrapped Wrap(const std::string& text, int size, int boxW, bool breakWords, TextMeasure& m) {
  Wrapped out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line;
    size_t i = start;
    while (i < end) {
      size_t j = text.find(' ', i);
      if (j == std::string::npos || j > end) j = end;
      std::string word = text.substr(i, j - i);
      i = j + 1;
      if (word.empty()) continue;
      std::string longer = line.empty() ? word : line + " " + word;
      if (m.Width(longer, size) <= boxW) {
        line = std::move(longer);
        continue;
      }
      if (!line.empty()) out.lines.push_back(std::move(line));
      line.clear();
      if (m.Width(word, size) > boxW) {
        out.overWide = true;
        while (breakWords && m.Width(word, size) > boxW) {
          size_t cut = LongestFittingStart(word, "", size, boxW, m);
          if (cut == 0) cut = CharStarts(word)[1];
          out.lines.push_back(word.substr(0, cut));
          word.erase(0, cut);
        }
      }
      line = std::move(word);
    }
    out.lines.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string FittedText::Joined() const {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) s += '\n';
    s += lines[i];
  }
  return s;
}

FittedText FitText(const std::string& text, int pixelSize, int minPixelSize, int maxLines, int boxW, int boxH,
                   TextMeasure& measure) {
  pixelSize = std::max(pixelSize, 1);
  minPixelSize = std::clamp(minPixelSize, 1, pixelSize);
  maxLines = std::max(maxLines, 1);
  auto fits = [&](int size, Wrapped& w) {
    w = Wrap(text, size, boxW, false, measure);
    int n = static_cast<int>(w.lines.size());
    return !w.overWide && n <= maxLines && measure.Height(n, size) <= boxH;
  };
  Wrapped w;
  if (fits(pixelSize, w)) return FittedText{std::move(w.lines), pixelSize, false};
  // The largest size that fits, found by halving: a smaller font never needs more room.
  int lo = minPixelSize, hi = pixelSize - 1, best = 0;
  Wrapped bestLines;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    if (fits(mid, w)) {
      best = mid;
      bestLines = std::move(w);
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (best > 0) return FittedText{std::move(bestLines.lines), best, false};

  // At the smallest size: the lines the box holds, the last one cut.
  const int size = minPixelSize;
  int room = maxLines;
  while (room > 1 && measure.Height(room, size) > boxH) --room;
  w = Wrap(text, size, boxW, true, measure);
  if (static_cast<int>(w.lines.size()) <= room) return FittedText{std::move(w.lines), size, false};
  std::string last = w.lines[room - 1] + " " + w.lines[room];
  size_t keep = LongestFittingStart(last, kEllipsis, size, boxW, measure);
  w.lines.resize(room);
  w.lines.back() = TrimRight(last.substr(0, keep)) + kEllipsis;
  return FittedText{std::move(w.lines), size, true};
}

}  // namespace platform
