/*
 * Works out how long an audio file plays from its headers, without decoding samples.
 * ClipFileSeconds measures the file, picks a reader by the first four bytes and hands it the open
 * stream. WaveSeconds walks the chunks and divides the data size by the byte rate; VorbisSeconds
 * takes the sample rate from the front of the file and the sample count from a page near its end.
 * A check that fails returns -1.
 */
#include "platform/ClipLength.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace platform {

namespace {

uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

double WaveSeconds(std::ifstream& in, uint64_t fileSize) {
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head + 8, "WAVE", 4) != 0) return -1;
  uint32_t byteRate = 0;
  uint16_t format = 0;
  uint64_t at = 12;
  // Chunks follow one another; fmt must come before data.
  for (int n = 0; n < 64 && at + 8 <= fileSize; ++n) {
    unsigned char c[8];
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(c), 8)) return -1;
    uint64_t size = U32(c + 4);
    if (std::memcmp(c, "fmt ", 4) == 0) {
      unsigned char f[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(f), 16)) return -1;
      format = U16(f);
      byteRate = U32(f + 8);
    } else if (std::memcmp(c, "data", 4) == 0) {
      // PCM or float samples; a data size past the end of the file is cut to what is there.
      if (byteRate == 0 || (format != 1 && format != 3 && format != 0xFFFE)) return -1;
      uint64_t have = fileSize - (at + 8);
      if (size > have) size = have;
      return static_cast<double>(size) / byteRate;
    }
    // A chunk of odd size is followed by one padding byte: size 5 moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return -1;
}

double VorbisSeconds(std::ifstream& in, uint64_t fileSize) {
  // The first page carries the identification header with the sample rate.
  unsigned char first[27 + 255 + 30];
  in.seekg(0);
  if (fileSize < 27 + 30 || !in.read(reinterpret_cast<char*>(first), 27)) return -1;
  unsigned segments = first[26];
  // segments comes from one byte, so at most 27 + 255 + 30 bytes are read in all, the size of
  // first.
  if (!in.read(reinterpret_cast<char*>(first + 27), segments + 30)) return -1;
  const unsigned char* id = first + 27 + segments;
  if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) return -1;
  uint32_t rate = U32(id + 12);
  if (rate == 0) return -1;
  uint32_t serial = U32(first + 14);
  // The last page that ends a packet holds the number of samples in its granule position.
  uint64_t tail = fileSize < 65536 ? fileSize : 65536;
  std::vector<unsigned char> end(tail);
  in.seekg(static_cast<std::streamoff>(fileSize - tail));
  if (!in.read(reinterpret_cast<char*>(end.data()), static_cast<std::streamsize>(tail))) return -1;
  // Starts one past the last offset where a 27-byte page header fits, as i-- lowers it before use:
  // a tail of 100 tries 73 first.
  for (size_t i = tail >= 27 ? tail - 27 + 1 : 0; i-- > 0;) {
    const unsigned char* p = end.data() + i;
    if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0 || U32(p + 14) != serial) continue;
    uint64_t granule = U32(p + 6) | (uint64_t(U32(p + 10)) << 32);
    if (granule == ~uint64_t(0)) continue;
    if (granule > (uint64_t(1) << 40)) return -1;
    return static_cast<double>(granule) / rate;
  }
  return -1;
}

}  // namespace

double ClipFileSeconds(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return -1;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // Also catches the -1 of a failed tellg, before the cast to unsigned.
  if (size < 12) return -1;
  in.seekg(0);
  char magic[4];
  if (!in.read(magic, 4)) return -1;
  // WaveSeconds reads on from the current position, so the stream must be back at the start.
  in.seekg(0);
  if (std::memcmp(magic, "RIFF", 4) == 0) return WaveSeconds(in, static_cast<uint64_t>(size));
  if (std::memcmp(magic, "OggS", 4) == 0) return VorbisSeconds(in, static_cast<uint64_t>(size));
  return -1;
}

}  // namespace platform
