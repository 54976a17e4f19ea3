// Finding the data packs of a game on disk and mounting them by revision. Packs are kept in
// revision folders: a base pack of revision R lies in ".../R/<name>.<ext>", a patch from revision
// A to revision B in ".../A/B/<name>.<ext>". Mounting a pack name at a wanted revision mounts the
// chain of patches that leads back to a base, the wanted revision's pack searched first and the
// base last, in one union. Packs can also be put into, or taken out of, the component mounted
// under an alias while the game runs.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/WeakAndRefCountable.h"
#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"

namespace Qelvane {

class TAbstractFileSystemComponent;
class TFileSystemComponentUnion;

// What MountDataPacks looks for.
struct TDataPackMountDescription {
  // The folder searched (recursively, through the virtual file system).
  TFileName Directory;
  // The extension of pack files (none: any).
  TFileExtension Extension;
  // The pack names to mount, in order.
  evector<TQelString<char>> PackNames;
  // The revision wanted.
  TQelString<char> Revision;
  // When set, a missing revision or base is skipped silently.
  bool Optional = false;
};

// One pack found on disk: a patch from Source to Target, or a base ("$") of Target.
class TDataPackRevisionFile : public TWeakAndRefCountable {
public:
  TDataPackRevisionFile(const TQelString<char> &source, const TQelString<char> &target,
                        const TFileName &name)
      : Source(source), Target(target), Name(name) {}
  bool IsBase() const { return Source == "$"; }

  TQelString<char> Source;
  TQelString<char> Target;
  TFileName Name;
};

// Finds the packs of the description and mounts, for each name, the chain that leads to the
// wanted revision into the union (a new one when none is given and a chain is mounted); every
// missing name, revision, base or unreadable pack is reported and skipped. Answers the union
// holding the packs, or null when no pack was found at all.
TFileSystemComponentUnion *MountDataPacks(const TDataPackMountDescription &description,
                                          TFileSystemComponentUnion *packs);

// The patches of the named packs for the revision, found as MountDataPacks finds packs among the
// data packs ("dat") of the folder, in one new union; null when none is found. A name, revision or
// base without packs is no error: it is skipped silently (an unreadable pack is still reported).
TFileSystemComponentUnion *FindDataPackPatches(const TFileName &directory,
                                               const evector<TQelString<char>> &packNames,
                                               const TQelString<char> &revision);

// Puts the pack in front of the component mounted under the alias: into it when it is a union,
// else into a new union that takes the old component's place and keeps it as second member.
// False (the pack not taken) when nothing is mounted under the alias.
bool AddComponentToAlias(TMountAliasToken alias, TAbstractFileSystemComponent *pack);
// Takes the pack out of the union mounted under the alias without deleting it; false (nothing
// changed) when the alias holds no union or the union not the pack.
bool RemoveComponentFromAlias(TMountAliasToken alias, TAbstractFileSystemComponent *pack);

} // namespace Qelvane
