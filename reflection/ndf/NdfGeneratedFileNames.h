// Where the data-generation pipeline puts the NDF binaries it makes from text data: one
// generation directory per target platform under the "Plovar" alias, and in it the generated,
// debug and source-hash files of each transaction (named after the transaction's base name).
#pragma once

#include "core/runtime/FileName.h"

#include <cstdint>

namespace Qelvane {

// Platform codes of the generation directories; any other code is the engine's own.
inline constexpr std::int32_t NdfPlatformEngine = 1;
inline constexpr std::int32_t NdfPlatformXbox = 2;
inline constexpr std::int32_t NdfPlatformPS3 = 4;
inline constexpr std::int32_t NdfPlatformLinux = 8;
inline constexpr std::int32_t NdfPlatformMacOS = 16;

// The generation directory of the platform code, built once, thread-safely.
const TFileName &GetNdfGenerationDirectory(std::int32_t platformCode);
// Releases the directory names built so far (the reflection's shut-down, before the core's
// clean-up deletes the file-name table); a later use builds them again. No concurrent use.
void ReleaseNdfGenerationDirectories();
// The generated binary, debug binary and source hashes of a base name for the platform.
TFileName GetNdfGeneratedBinaryName(const TFileName &baseName, std::int32_t platformCode);
TFileName GetNdfGeneratedDebugBinaryName(const TFileName &baseName, std::int32_t platformCode);
TFileName GetNdfSourceHashesName(const TFileName &baseName, std::int32_t platformCode);

} // namespace Qelvane
