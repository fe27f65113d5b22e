#pragma once
// Why the game library refused a change. The kind decides the exit code of the command line and
// the message on screen; the text names the pack, the world or the file for the log.
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

enum class LibraryFailure {
  UnknownPack,        // no pack of that uuid or exact name (or the name is not unique)
  UnknownWorld,       // no world of that folder id or level name
  MissingDependency,  // a uuid that a pack needs is not in the game
  NeedsConfirmation,  // other packs depend on the one to remove
  NothingToRestore,   // no kept removal of that pack
  BadListFile,        // a world's pack list cannot be read, so it is never written over
  NotPossible,        // a skin pack in a world, and the like
  NotWritable,        // the game folder or our data folder cannot be written, the disk is full
  NoGameFolder,
  Busy,               // another ModBay holds the game folder
};

// "unknown_pack", "unknown_world", ...: the suffix of message keys and a word for logs.
std::string_view LibraryFailureName(LibraryFailure failure);

class LibraryError : public std::runtime_error {
 public:
  LibraryError(LibraryFailure failure, const std::string& text) : std::runtime_error(text), failure(failure) {}
  LibraryFailure Failure() const { return failure; }

 private:
  LibraryFailure failure;
};

}  // namespace platform
