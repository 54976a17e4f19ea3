#include "application/process/StartupSettings.h"

namespace Qelvane {

bool TStartupSettings::HasMapToStart() const {
  for (std::uint8_t byte : MapToStart) {
    if (byte != 0) {
      return true;
    }
  }
  return false;
}

TStartupSettings &GetStartupSettings() {
  static TStartupSettings settings;
  return settings;
}

} // namespace Qelvane
