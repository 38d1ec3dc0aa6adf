/*
 * Moves sound between WAVE files and float samples, and prepares rendered tunes by levelling them,
 * folding a loop's tail onto its start, measuring the seam or trimming the end. Samples are
 * interleaved, so channel c of frame f sits at f * channels + c. For a loop, WrapTail belongs
 * before Normalise, since the added tail can raise the peak, and before SeamSteps, which takes the
 * end of the samples as the seam.
 */
#include "Wave.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace audiogen {

namespace {
void Put16(std::ofstream& o, uint16_t v) { o.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8)); }
void Put32(std::ofstream& o, uint32_t v) {
  Put16(o, static_cast<uint16_t>(v & 0xffff));
  Put16(o, static_cast<uint16_t>(v >> 16));
}
// The top byte is widened first, because shifting a value of 128 or more by 24 would not fit a
// signed int.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

bool WriteWav(const Wave& w, const std::string& file, std::string& error) {
  std::ofstream o(file, std::ios::binary);
  if (!o) {
    error = "cannot write " + file;
    return false;
  }
  uint32_t data = static_cast<uint32_t>(w.s.size() * 2);
  o.write("RIFF", 4);
  // Counts all that follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
  // data header, then the samples.
  Put32(o, 36 + data);
  o.write("WAVEfmt ", 8);
  Put32(o, 16);
  Put16(o, 1);
  Put16(o, static_cast<uint16_t>(w.channels));
  Put32(o, static_cast<uint32_t>(w.rate));
  Put32(o, static_cast<uint32_t>(w.rate * w.channels * 2));
  Put16(o, static_cast<uint16_t>(w.channels * 2));
  Put16(o, 16);
  o.write("data", 4);
  Put32(o, data);
  for (float v : w.s) {
    // Clamping first makes a sample beyond full scale saturate at 32767 or -32767 instead of
    // wrapping round.
    long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    Put16(o, static_cast<uint16_t>(static_cast<int16_t>(q)));
  }
  if (!o) error = "cannot write " + file;
  return static_cast<bool>(o);
}

bool ReadWav(const std::string& file, Wave& w, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Set before any check, so it holds this text even after success; read it only when the result
  // is false. A file that cannot be opened gives an empty b and fails the size check.
  error = file + " is not a WAVE file this tool reads";
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
  int format = 0, bits = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    size_t size = U32(&b[at + 4]);
    const unsigned char* body = &b[at + 8];
    // The format chunk must come before the data: until it is read, format and bits are 0 and the
    // data branch returns false.
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16 && at + 8 + 16 <= b.size()) {
      format = U16(body);
      w.channels = U16(body + 2);
      w.rate = static_cast<int>(U32(body + 4));
      bits = U16(body + 14);
    } else if (std::memcmp(&b[at], "data", 4) == 0) {
      // A chunk that claims more than the file holds is cut to the bytes present.
      size = std::min(size, b.size() - at - 8);
      w.s.clear();
      if (format == 1 && bits == 16) {
        // Dividing by 32768 maps -32768 to exactly -1; a lone last byte is dropped.
        for (size_t i = 0; i + 1 < size; i += 2) w.s.push_back(static_cast<int16_t>(U16(body + i)) / 32768.0f);
      } else if (format == 3 && bits == 32) {
        for (size_t i = 0; i + 3 < size; i += 4) {
          uint32_t u = U32(body + i);
          float f;
          std::memcpy(&f, &u, 4);
          w.s.push_back(f);
        }
      } else {
        return false;
      }
      return w.channels > 0 && w.rate > 0;
    }
    // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return false;
}

double Rms(const Wave& w) {
  double sum = 0;
  for (float v : w.s) sum += double(v) * v;
  return w.s.empty() ? 0 : std::sqrt(sum / w.s.size());
}

double Peak(const Wave& w) {
  double p = 0;
  for (float v : w.s) p = std::max(p, double(std::abs(v)));
  return p;
}

void Normalise(Wave& w, double rmsDb, double peakDb) {
  double rms = Rms(w), peak = Peak(w);
  if (!(rms > 0)) return;
  // The smaller gain wins, so the peak limit may leave the tune quieter than asked. For -20 and -1
  // dB with RMS 0.05 and peak 0.6, the gains are 2 and about 1.49, and the RMS ends near 0.074.
  double gain = std::min(std::pow(10, rmsDb / 20) / rms, std::pow(10, peakDb / 20) / peak);
  for (float& v : w.s) v = static_cast<float>(v * gain);
}

void WrapTail(Wave& w, size_t loopFrames) {
  size_t ch = static_cast<size_t>(w.channels), n = loopFrames * ch;
  if (w.s.size() < n) w.s.resize(n, 0.0f);
  // n is a whole number of frames, so each sample lands on its own channel. A tail longer than the
  // loop goes round again: with n = 4, sample 9 is added to sample 1. n must not be 0 here.
  for (size_t i = n; i < w.s.size(); ++i) w.s[i % n] += w.s[i];
  w.s.resize(n);
}

void SeamSteps(const Wave& w, double& seam, double& elsewhere) {
  size_t ch = static_cast<size_t>(w.channels), frames = w.Frames();
  seam = elsewhere = 0;
  if (frames < 2) return;
  for (size_t c = 0; c < ch; ++c) {
    seam = std::max(seam, double(std::abs(w.s[c] - w.s[(frames - 1) * ch + c])));
    for (size_t f = 1; f < frames; ++f)
      elsewhere = std::max(elsewhere, double(std::abs(w.s[f * ch + c] - w.s[(f - 1) * ch + c])));
  }
}

void TrimAndFade(Wave& w, double fadeSeconds) {
  size_t ch = static_cast<size_t>(w.channels), frames = w.Frames();
  while (frames > 0) {
    bool quiet = true;
    // A frame is cut only if every channel is quiet.
    for (size_t c = 0; c < ch; ++c) quiet = quiet && std::abs(w.s[(frames - 1) * ch + c]) < 0.0015f;
    if (!quiet) break;
    --frames;
  }
  w.s.resize(frames * ch);
  size_t fade = std::min(frames, static_cast<size_t>(fadeSeconds * w.rate));
  for (size_t f = 0; f < fade; ++f) {
    // f counts back from the end, so the last frame gets 0; a fade of 4 frames plays as 0.75, 0.5,
    // 0.25, 0.
    float g = static_cast<float>(f) / static_cast<float>(fade);
    for (size_t c = 0; c < ch; ++c) w.s[(frames - 1 - f) * ch + c] *= g;
  }
}

}  // namespace audiogen
