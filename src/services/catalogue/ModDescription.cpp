#include "services/catalogue/ModDescription.h"

#include <stdexcept>

namespace app {

std::string SaveNameOf(std::string_view fileName) {
  auto reject = [fileName](const char* reason) {
    return std::out_of_range("No save name for an add-on file name " + std::string(reason) + " -> " + std::string(fileName));
  };
  if (fileName.size() < 2) throw reject("shorter than 2 characters");
  const std::size_t underscore = fileName.find('_');
  if (underscore == std::string_view::npos) throw reject("without an underscore");
  if (underscore == 0) throw reject("that starts with an underscore");
  // The first two characters, then the rest of the prefix and its underscore (the position is the
  // stored name's, not the shortened one's).
  std::string name(fileName.substr(2));
  name.erase(0, underscore - 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) throw reject("without a dot after its prefix");
  name.insert(dot, " ");
  return name;
}

}  // namespace app
