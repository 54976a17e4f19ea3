// Level-of-detail names of meshes: the level-0 mesh "Tank" is "Tanklod0", its lower levels
// "Tanklod1", "Tanklod2"..., and the compiled mesh of a level carries the extension
// "Ase2NdfBin". A '$' or '`' in a mesh name separates the mesh from a variant suffix that the
// level names keep aside.
#pragma once

#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"

namespace Qelvane {

// True when the last component is longer than 3 characters and its fourth-, third- and
// second-last characters are "lod" in any case.
bool IsLodName(const TFileName &name);
// A level-of-detail name without its last 4 characters ("lodN"); any other name unchanged.
TFileName RemoveLodSuffix(const TFileName &name);
// The name of the level: the level digit replaced in a level-of-detail name, "lod" and the digit
// appended to any other name.
TFileName MakeLodName(const TFileName &name, int level);

// The names derived from a mesh name, recomputed only when another mesh name is set.
class TLodFileNames {
public:
  TLodFileNames() = default;
  explicit TLodFileNames(const TFileName &meshName) { SetSource(meshName); }

  // Derives the names from a mesh name (nothing happens for the current source).
  void SetSource(const TFileName &meshName);

  // The level-0 name ("...lod0") of the mesh.
  const TFileName &GetSource() const { return Source; }
  // The source without its level suffix.
  const TFileName &GetBase() const { return Base; }
  // The base up to its first '$' or '`' (the whole base without one).
  const TFileName &GetStem() const { return Stem; }
  // The base's text after that marker.
  const TQelString<char> &GetVariant() const { return Variant; }
  bool HasVariantMarker() const { return MarkerFound; }
  bool IsDollarMarker() const { return DollarMarker; }
  bool IsBackquoteMarker() const { return BackquoteMarker; }
  // Combine(stem, "lod0").
  const TFileName &GetLevelZeroName() const { return LevelZero; }
  // The level-0 name with the extension "Ase2NdfBin" appended.
  TFileName GetCompiledName() const;
  // The virtual file system holds the compiled name (false while no file system exists).
  bool CompiledLodFileExists() const;

private:
  TFileName Mesh;
  TFileName Source;
  TFileName Base;
  TFileName Stem;
  TQelString<char> Variant;
  bool MarkerFound = false;
  bool DollarMarker = false;
  bool BackquoteMarker = false;
  TFileName LevelZero;
};

} // namespace Qelvane
