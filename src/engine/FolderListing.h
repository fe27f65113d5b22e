#pragma once
// The names in one folder, listed once on the first question: checking thousands of names (a large
// catalogue's add-on files or pictures) then costs no file system call each. A folder that cannot
// be listed is asked about each name instead, so an answer is always the one a look at the file
// itself would give.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class FolderListing {
 public:
  explicit FolderListing(std::filesystem::path folder) : folder(std::move(folder)) {}

  // Whether the folder holds `name`, whatever it is.
  bool Has(std::string_view name);
  // Whether `name` is a regular file there; a link counts as what it points to.
  bool HasRegularFile(std::string_view name);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  void List();

  std::filesystem::path folder;
  bool listed = false;
  bool listable = false;
  // Each name, and whether it is a regular file.
  std::unordered_map<std::string, bool, Hash, std::equal_to<>> names;
};

}  // namespace engine
