// Names of the target platforms and build configurations the data and tools know. Platform ids
// are single bits so that a set of platforms fits one word; data built for a big-endian platform
// has its byte order swapped on load.
#pragma once

namespace Qelvane {

// Platform ids.
enum : unsigned {
  PlatformPC = 1,
  PlatformXBox360 = 2,
  PlatformPS3 = 4,
  PlatformLinux = 8,
  PlatformMacOS = 16,
};

// Configuration ids.
enum : unsigned {
  ConfigurationRelease = 1,
  ConfigurationDebug = 2,
  ConfigurationFinal = 4,
};

// "PC", "XBox 360", "PS3", "Linux", "MacOS"; empty for any other id.
const char *GetPlatformName(unsigned platform);
// The texture-group name of the platform ("TexGroup", ...); empty for any other id.
const char *GetTextureGroupName(unsigned platform);
// "Release", "Debug", "Final"; empty for any other id.
const char *GetConfigurationName(unsigned configuration);
// True for the five platform ids.
bool IsKnownPlatform(unsigned platform);
// True for the PC and the two consoles.
bool IsPcOrConsolePlatform(unsigned platform);
// False for the two big-endian consoles, true otherwise.
bool IsLittleEndianPlatform(unsigned platform);
// 4 for Linux and MacOS, 2 for every other id.
int GetUnixPlatformCode(unsigned platform);

} // namespace Qelvane
