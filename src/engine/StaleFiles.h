#pragma once
// Temporary files of ours that a crash or a kill left behind. Only files older than this process
// are removed: a newer one may belong to a write that is still going on. Entries are never
// followed through a link, and only the exact names given are touched.
#include <ctime>
#include <filesystem>
#include <string_view>

namespace engine {

// Records the moment this process counts as started; the program calls it first thing. Without
// a call the first use of ProcessStart() fixes it.
void MarkProcessStart();
struct timespec ProcessStart();

// Removes `file` when it is a regular file or a link (the link itself) last changed before the
// process started. True when something was removed.
bool RemoveStaleFile(const std::filesystem::path& file);

// Removes the entries of `folder` named `prefix` + `middle` + `suffix`, where the middle is
// exactly `middleLength` letters or digits, as RemoveStaleFile would. A folder that is missing,
// or is itself a link when `followFolderLink` is false, is left alone. Returns how many went.
int RemoveStaleFiles(const std::filesystem::path& folder, std::string_view prefix, std::size_t middleLength,
                     std::string_view suffix, bool followFolderLink);

}  // namespace engine
