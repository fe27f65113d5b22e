#pragma once
// Why an add-on package, or one pack of it, was not imported. The kind picks the message the user
// sees ("import_" + ImportFailureName); the text names the file and the detail for the log and the
// command line.
#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

enum class ImportFailure {
  NotAnAddon,      // not a zip, no pack in it, a manifest that does not describe a pack
  Damaged,         // truncated or corrupt archive, sizes or checksums that do not match
  Unsafe,          // entry names or kinds that could write outside the pack, duplicates
  TooLarge,        // over the entry or size limits, or an entry that inflates beyond reason
  NoSpace,         // the disk or the quota filled up while unpacking
  NewerInstalled,  // the game already has a newer version of a pack
  NotWritable,     // the game's folder cannot be written (permissions, read-only, a symlink in the way)
  NoGameFolder,    // no game data folder was found
  Busy,            // another ModBay kept the game folder locked past the wait
  NameTooLong,     // a name longer than the file system allows (ENAMETOOLONG)
  FileTooLarge,    // a file larger than the file system or a limit allows (EFBIG)
  UuidConflict,    // a pack's uuid is installed as another kind of pack, or under another name
  World,           // a .mcworld: a world, not an add-on
  WorldTemplate,   // a .mctemplate or a world_template pack
  Cancelled,       // stopped on request; nothing was left behind
  Unexpected,      // memory exhaustion or any other error that has no kind of its own
};

// "not_addon", "damaged", ...: the suffix of the message keys and a word for logs.
std::string_view ImportFailureName(ImportFailure failure);

// The kind for a failed write: no space, a name or file too long, else not writable.
inline ImportFailure FailureOfErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return ImportFailure::NoSpace;
    case ENAMETOOLONG: return ImportFailure::NameTooLong;
    case EFBIG: return ImportFailure::FileTooLarge;
    case ENOMEM: return ImportFailure::Unexpected;
    default: return ImportFailure::NotWritable;
  }
}

class ImportError : public std::runtime_error {
 public:
  ImportError(ImportFailure failure, const std::string& text) : std::runtime_error(text), failure(failure) {}
  ImportFailure Failure() const { return failure; }

 private:
  ImportFailure failure;
};

}  // namespace platform
