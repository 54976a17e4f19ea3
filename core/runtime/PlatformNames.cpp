#include "core/runtime/PlatformNames.h"

namespace Qelvane {

namespace {

// Platform codes the Unix tools expect.
constexpr int kUnixCodeUnix = 4;
constexpr int kUnixCodeOther = 2;

} // namespace

const char *GetPlatformName(unsigned platform) {
  switch (platform) {
  case PlatformPC:
    return "PC";
  case PlatformXBox360:
    return "XBox 360";
  case PlatformPS3:
    return "PS3";
  case PlatformLinux:
    return "Linux";
  case PlatformMacOS:
    return "MacOS";
  default:
    return "";
  }
}

const char *GetTextureGroupName(unsigned platform) {
  switch (platform) {
  case PlatformPC:
    return "TexGroup";
  case PlatformXBox360:
    return "TexGroupXBox";
  case PlatformPS3:
    return "TexGroupPS3";
  case PlatformLinux:
    return "TexGroupLinux";
  case PlatformMacOS:
    return "TexGroupMacOS";
  default:
    return "";
  }
}

const char *GetConfigurationName(unsigned configuration) {
  switch (configuration) {
  case ConfigurationRelease:
    return "Release";
  case ConfigurationDebug:
    return "Debug";
  case ConfigurationFinal:
    return "Final";
  default:
    return "";
  }
}

bool IsKnownPlatform(unsigned platform) {
  return *GetPlatformName(platform) != '\0';
}

bool IsPcOrConsolePlatform(unsigned platform) {
  return platform == PlatformPC || platform == PlatformXBox360 || platform == PlatformPS3;
}

bool IsLittleEndianPlatform(unsigned platform) {
  return platform != PlatformXBox360 && platform != PlatformPS3;
}

int GetUnixPlatformCode(unsigned platform) {
  return (platform == PlatformLinux || platform == PlatformMacOS) ? kUnixCodeUnix : kUnixCodeOther;
}

} // namespace Qelvane
