#pragma once
// Why an add-on package was not imported. The kind picks the message the user sees; the text names
// the file and the detail for the log and the command line.
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

enum class ImportFailure {
  NotAnAddon,      // not a zip, a world or template, no pack in it, a manifest that does not describe a pack
  Damaged,         // truncated or corrupt archive, sizes that do not match
  Unsafe,          // entry names or kinds that could write outside the pack, duplicates
  TooLarge,        // over the entry or size limits, or an entry that inflates beyond reason
  NoSpace,         // the disk filled up while unpacking
  NewerInstalled,  // the game already has a newer version of a pack
  NotWritable,     // the game's folder cannot be written (permissions, read-only, a symlink in the way)
  NoGameFolder,    // no game data folder was found
  Busy,            // another ModBay kept the game folder locked past the wait
};

// "not_addon", "damaged", ...: the suffix of the message keys and a word for logs.
std::string_view ImportFailureName(ImportFailure failure);

class ImportError : public std::runtime_error {
 public:
  ImportError(ImportFailure failure, const std::string& text) : std::runtime_error(text), failure(failure) {}
  ImportFailure Failure() const { return failure; }

 private:
  ImportFailure failure;
};

}  // namespace platform
