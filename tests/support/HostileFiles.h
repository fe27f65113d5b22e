#pragma once
// Things a user's disk may hold where the program expects one of its files: a named pipe (opening
// it would wait for a writer), a link to an endless device, a folder, a file over the size cap,
// JSON nested far deeper than any of ours. Every reader has a table over these.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

enum class Hostile { NamedPipe, LinkToDevZero, Folder, Oversized, NestedArrays, NestedObjects };

struct HostileCase {
  const char* name;
  Hostile kind;
  std::string reason;  // a part of the error text
};

// One row per kind; `sizeLimit` is the reader's cap, `depthLimit` its nesting cap.
std::vector<HostileCase> HostileCases(std::size_t sizeLimit, int depthLimit);

// Puts the hostile thing at `path` (replacing what is there). An oversized file is sparse, so it
// costs no disk; nested JSON is 100,000 levels deep.
void MakeHostile(Hostile kind, const std::filesystem::path& path, std::size_t sizeLimit);

// JSON text of arrays (or objects with one key) nested `depth` deep, valid to the end.
std::string NestedJson(int depth, bool objects);

}  // namespace testsupport
