/*
 * Turns the collected float samples into 16-bit values, puts a 44-byte header before them and
 * hands both to the atomic writer.
 */
#include "host/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/AtomicFileWriter.h"

namespace host {
namespace {

// WAV numbers are little-endian; shifting writes them that way on any machine.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

WavWriter::WavWriter(std::filesystem::path target, int rate, int channelCount)
    : file(std::move(target)), sampleRate(rate), channels(channelCount) {}

void WavWriter::Finish() {
  std::string samples;
  samples.reserve(data.size() * 2);
  for (float sample : data) {
    // Clipped rather than wrapped: a mix louder than full scale must not turn into noise.
    float clipped = std::clamp(sample, -1.0f, 1.0f);
    // Full scale maps to 32767 on both sides, so -1 becomes -32767.
    auto value = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
    PutU16(samples, static_cast<std::uint16_t>(value));
  }
  auto bytes = static_cast<std::uint32_t>(samples.size());
  std::string header;
  header += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  PutU32(header, 36 + bytes);
  header += "WAVEfmt ";
  PutU32(header, 16);
  PutU16(header, 1);  // PCM
  PutU16(header, static_cast<std::uint16_t>(channels));
  PutU32(header, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second: 48000 Hz in stereo gives 192000.
  PutU32(header, static_cast<std::uint32_t>(sampleRate * channels * 2));
  PutU16(header, static_cast<std::uint16_t>(channels * 2));
  PutU16(header, 16);
  header += "data";
  PutU32(header, bytes);

  // Made absolute first, because a bare file name has an empty parent path and the writer is given
  // that directory.
  std::filesystem::path target = std::filesystem::absolute(file);
  platform::AtomicFileWriter writer(target.parent_path());
  writer.Write(header.data(), header.size());
  writer.Write(samples.data(), samples.size());
  writer.Commit(target);
}

}  // namespace host
