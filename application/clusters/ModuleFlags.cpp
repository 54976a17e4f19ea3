#include "application/clusters/ModuleFlags.h"

#include <atomic>
#include <cstring>

namespace Qelvane {

namespace {

std::atomic<bool> ModuleFlagsEffectsMapReloading{false};
std::atomic<bool> ModuleFlagsActionLaunchAllowed{true};

} // namespace

void SetEffectsMapReloading(bool reloading) {
  ModuleFlagsEffectsMapReloading.store(reloading);
}

bool IsEffectsMapReloading() {
  return ModuleFlagsEffectsMapReloading.load();
}

void SetActionLaunchAllowed(bool allowed) {
  ModuleFlagsActionLaunchAllowed.store(allowed);
}

bool IsActionLaunchAllowed() {
  return ModuleFlagsActionLaunchAllowed.load();
}

std::string FourCharCodeToStdText(std::uint32_t code) {
  unsigned char bytes[4];
  std::memcpy(bytes, &code, sizeof(bytes));
  std::string text(4, '?');
  for (int i = 0; i < 4; ++i) {
    // Printable ASCII only: negative as a signed character, control bytes and DEL are not.
    if (bytes[i] >= 0x20 && bytes[i] < 0x7F) {
      text[i] = static_cast<char>(bytes[i]);
    }
  }
  return text;
}

TQelString<char> FourCharCodeToText(std::uint32_t code) {
  return TQelString<char>(FourCharCodeToStdText(code).c_str());
}

} // namespace Qelvane
