// Names of files the engine generates from source files (compiled meshes, converted textures,
// caches): they live under the generated-data root "ZZ:Gen", in a sub-folder per kind of data
// and, for platform-specific data, per platform.
#pragma once

#include "core/runtime/FileExtension.h"

namespace Qelvane {

class TFileName;

// "ZZ:Gen": alias "ZZ", the single component "Gen"; made once.
const TFileName &GetGeneratedDataRoot();
// True when the name lies strictly under Combine(root, subFolder).
bool IsUnderGeneratedData(const TFileName &name, const char *subFolder);
// True when the name's alias is the root's.
bool HasGeneratedDataAlias(const TFileName &name);
// Combine(root, subFolder) followed by the name's components, under the root's alias.
TFileName GetGeneratedDataPath(const TFileName &name, const char *subFolder);
// The same with the platform's folder name ("Xbox", "PS3", "Linux", "MacOS" for the platforms
// 2, 4, 8, 16) appended to the sub-folder text.
TFileName GetGeneratedDataPath(unsigned platform, const TFileName &name, const char *subFolder);
// The name of a file generated from `source`: under the directory of the sub-folder, the
// source's path (without "Gen" when it is itself generated data), its last component without
// extension, the suffix and the extension (given, or the source's when none is given).
TFileName MakeGeneratedDataName(const TFileName &source, const char *suffix,
                                TFileExtension extension, const char *subFolder);
// The same with the platform's folder name appended to the sub-folder text.
TFileName MakeGeneratedDataName(unsigned platform, const TFileName &source, const char *suffix,
                                TFileExtension extension, const char *subFolder);

} // namespace Qelvane
