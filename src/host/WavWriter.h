#pragma once
// Records the audio mix to a WAV file: 16-bit PCM, the form every audio tool reads (Python's `wave`
// reads nothing else). The samples are kept in memory and the
// file is written in one piece by Finish, through a temporary file renamed into place, so an
// interrupted run never leaves a torn recording under the real name.
#include <filesystem>
#include <vector>

namespace host {

class WavWriter {
 public:
  WavWriter(std::filesystem::path file, int sampleRate, int channels);

  void Append(const float* samples, std::size_t count) { data.insert(data.end(), samples, samples + count); }
  std::size_t SampleCount() const { return data.size(); }
  // Writes the file; throws std::filesystem::filesystem_error naming it when that fails.
  void Finish();
  const std::filesystem::path& File() const { return file; }

 private:
  std::filesystem::path file;
  int sampleRate;
  int channels;
  std::vector<float> data;
};

}  // namespace host
