#include "host/WavWriter.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/AtomicFileWriter.h"

namespace host {
namespace {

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
  auto bytes = static_cast<std::uint32_t>(data.size() * sizeof(float));
  std::string header;
  header += "RIFF";
  PutU32(header, 36 + bytes);
  header += "WAVEfmt ";
  PutU32(header, 16);
  PutU16(header, 3);  // IEEE float
  PutU16(header, static_cast<std::uint16_t>(channels));
  PutU32(header, static_cast<std::uint32_t>(sampleRate));
  PutU32(header, static_cast<std::uint32_t>(sampleRate * channels * 4));
  PutU16(header, static_cast<std::uint16_t>(channels * 4));
  PutU16(header, 32);
  header += "data";
  PutU32(header, bytes);

  std::filesystem::path target = std::filesystem::absolute(file);
  platform::AtomicFileWriter writer(target.parent_path());
  writer.Write(header.data(), header.size());
  writer.Write(data.data(), bytes);
  writer.Commit(target);
}

}  // namespace host
