#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audiogen {

constexpr int kRate = 44100;

// Sound in memory: interleaved samples from -1 to 1.
struct Wave {
  int channels = 1;
  int rate = kRate;
  std::vector<float> s;
  size_t Frames() const { return s.size() / static_cast<size_t>(channels); }
  double Seconds() const { return static_cast<double>(Frames()) / rate; }
};

// 16-bit PCM RIFF WAVE; reading also takes 32-bit float. False with the reason in error.
bool WriteWav(const Wave& w, const std::string& file, std::string& error);
bool ReadWav(const std::string& file, Wave& w, std::string& error);

// Root mean square and peak over all samples.
double Rms(const Wave& w);
double Peak(const Wave& w);
// Scales to the loudness asked for (RMS in dB below full scale) without letting the peak
// pass peakDb.
void Normalise(Wave& w, double rmsDb, double peakDb);

// A looping tune rendered with its tail: the part after loopFrames (the last notes' release
// and the reverb) is added onto the start, so the seam sounds as the tune played on would.
void WrapTail(Wave& w, size_t loopFrames);
// The largest step between neighbouring samples across the seam (end into start), and the
// largest step anywhere else, for the check that the seam does not click.
void SeamSteps(const Wave& w, double& seam, double& elsewhere);
// Cuts trailing near-silence and fades the last fadeSeconds out.
void TrimAndFade(Wave& w, double fadeSeconds);

}  // namespace audiogen
