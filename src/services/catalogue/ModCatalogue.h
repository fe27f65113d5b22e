#pragma once
// What the screens and the developer console need from the application core: the mod catalogue
// it holds and its entries by mod id.
#include <memory>

#include "services/catalogue/ModDescription.h"

namespace app {

class ModDescriptionsSO;

class ModCatalogue {
 public:
  virtual ~ModCatalogue() = default;
  // The catalogue entry of a mod id, valid as long as the catalogue; std::out_of_range outside it.
  virtual ModEntry GetModDescription(int id) const = 0;
  virtual const std::shared_ptr<ModDescriptionsSO>& ModDescriptions() const = 0;
};

}  // namespace app
