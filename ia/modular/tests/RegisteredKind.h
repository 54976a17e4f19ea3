// A unit kind registered under an id without any data file, for tests of code that names kinds
// by id (commands, messages, saves): the kind leaves the registry when it is destroyed.
#pragma once

#include "ia/modular/ModularUnitDescriptor.h"

#include <cstdint>

namespace Qelvane::IA::ModularTest {

class RegisteredKind : public TModularUnitDescriptor {
public:
  explicit RegisteredKind(std::uint32_t id) {
    DescriptorId = id;
    CallQelLoaded(nullptr);
  }
};

} // namespace Qelvane::IA::ModularTest
