/*
 * Answers whether a name exists from a snapshot taken on the first question; files added or
 * removed later go unnoticed. When listing fails, each question goes to the file system instead.
 */
#include "engine/FolderListing.h"

namespace engine {

bool FolderListing::Has(std::string_view name) {
  if (!listed) List();
  if (!listable) {
    std::error_code missing;
    return std::filesystem::exists(folder / name, missing);
  }
  return names.contains(name);
}

bool FolderListing::HasRegularFile(std::string_view name) {
  if (!listed) List();
  if (!listable) {
    std::error_code missing;
    return std::filesystem::is_regular_file(folder / name, missing);
  }
  auto found = names.find(name);
  return found != names.end() && found->second;
}

void FolderListing::List() {
  listed = true;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return;
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    if (error) {
      names.clear();
      return;
    }
    std::error_code broken;
    names.emplace(entries->path().filename().string(), entries->is_regular_file(broken));
  }
  // A failed increment makes the iterator equal to the end, so the error surfaces here. A partial
  // listing would deny names that exist.
  if (error) {
    names.clear();
    return;
  }
  listable = true;
}

}  // namespace engine
