// The NDF object database: the one tree of exported objects by path name ("$/Units/Tank").
// Loaders add every object a data file exports, other files and code find those objects by
// name or follow property paths from them ("$/Units/Tank.Weapon.Range"), and an exported object
// leaves the tree when it is destroyed. The database does not keep objects alive; each object's
// exported bit says whether a node holds it.
//
// A start-up step creates the single instance before any data is loaded. Every operation takes
// the database's recursive lock, so objects may be exported, found and released on any thread; a
// look-up hands out a counted reference, and never to an object whose last reference is already
// gone.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "reflection/ndf/SuperNdfDatabase.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/ReflectionTokens.h"

#include <cstdint>

namespace Qelvane {

class TNdfName;

namespace RTTI {
class IAbstractProperty;
} // namespace RTTI

// What a property path designates.
struct TNdfPathResolution {
  // False when the path names nothing (no node, a missing property, a malformed path).
  bool Found = false;
  // The object reached (null when the node holds none or a reference on the way is null).
  refptr<RTTI::TBaseClass> Object;
  // The property of Object the path ends on when it is not an object reference; else null.
  const RTTI::IAbstractProperty *Property = nullptr;
};

class TNdfDatabase final : public TSuperNdfDatabase, public Meta::TSingleton<TNdfDatabase, 0> {
public:
  // The database with its root; published as the instance.
  TNdfDatabase();
  // Every object still exported loses its exported bit; the nodes are freed.
  ~TNdfDatabase() override;

  // Detaches the node's object and clears its exported bit.
  void DetachNode(TNdfDatabaseNode *node) override;
  // Sets the object's exported bit.
  void OnObjectAttached(RTTI::TBaseClass *object) override;

  // Exports the object under the name (its path segments, up to the first member or subscript
  // marker); a node that already held an object is reported ("object %1 already in Database")
  // and the new object replaces the old one, which loses its exported bit.
  TNdfDatabaseNode *Add(const TNdfName &name, RTTI::TBaseClass *object);
  // The same (the name other subsystems know).
  TNdfDatabaseNode *RegisterObject(const TNdfName &name, RTTI::TBaseClass *object) {
    return Add(name, object);
  }
  // The node of the name's path, created with its missing ancestors; "$" and "~" go to the root.
  TNdfDatabaseNode *GetOrCreateNode(const TNdfName &name);
  // The child of that name, created when absent; "$" gives the root.
  TNdfDatabaseNode *GetOrCreateChild(TNdfDatabaseNode *node, RTTI::TClassNameToken name);
  // The node of the name's leading path segments (a leading "$" is skipped), or null; index
  // receives the index of the first element not used (the first marker, or the name's size).
  TNdfDatabaseNode *FindNode(const TNdfName &name, std::uint32_t &index) const;
  // True when FindNode finds a node.
  bool HasNode(const TNdfName &name) const;
  // The node holding the object, or null (also when the object's exported bit is clear).
  TNdfDatabaseNode *GetNodeOfObject(const RTTI::TBaseClass *object) const;
  // A new reference to the node's object, or null when it holds none or the object is dying.
  refptr<RTTI::TBaseClass> GetNodeObject(const TNdfDatabaseNode *node) const;
  // The object's full name, root first ("$", ...); the empty name when it has no node.
  void GetName(TNdfName &name, const RTTI::TBaseClass *object) const;
  // Removes the object's node (the destructor of every exported object calls it).
  void RemoveObject(RTTI::TBaseClass *object);
  // Detaches the node's object (clearing its exported bit); a node left without children is freed
  // and leaves its parent, which stays.
  void RemoveNode(TNdfDatabaseNode *node);
  // RemoveNode of the name's node, when found; a name that goes on past its path (a property
  // path) removes nothing.
  void RemoveByName(const TNdfName &name);
  // Follows a property path: the exported object of the leading segments, then for each
  // ".Property" its object reference, up to the first property that is not one.
  void ResolvePropertyPath(TNdfPathResolution &result, const TNdfName &name) const;
  // ResolvePropertyPath; when found, the object reached (null when none). False when not found.
  bool GetObjectAtPath(const TNdfName &name, refptr<RTTI::TBaseClass> &object) const;
  // The object a path designates: the exported object, or the object held by the object
  // reference the path ends on. False (object null) when the path designates no object.
  bool GetAtomAtPath(const TNdfName &name, refptr<RTTI::TBaseClass> &object) const;
  // Full names of every node whose path matches the name's path segments, each segment exactly or
  // ignoring case.
  void FindNamesIgnoringCase(evector<TNdfName> &names, const TNdfName &name) const;
  // "(could be <name> <name>...)" from FindNamesIgnoringCase, or "(not found even with another
  // case)"; for messages about a name that was not found.
  void SuggestNames(TQelString<char> &text, const TNdfName &name) const;

  // The typed look-up of the process-wide database. False, out untouched, when the path names
  // nothing (or there is no database); else true with out the object reached when it is a T, null
  // otherwise. A path ending on a plain value property gives null: such a value is never a T.
  template <class T> static bool GetObjectAs(const TNdfName &name, refptr<T> &out);

  // GetName walks at most this many levels of nodes.
  static constexpr std::uint32_t MaxNameDepth = 256;
  // SuggestNames prints each name with at most this many characters.
  static constexpr std::uint32_t MaxSuggestedNameLength = 1023;
};

template <class T> bool TNdfDatabase::GetObjectAs(const TNdfName &name, refptr<T> &out) {
  const TNdfDatabase *database = GetInstance();
  if (database == nullptr) {
    return false;
  }
  TNdfPathResolution resolution;
  database->ResolvePropertyPath(resolution, name);
  if (!resolution.Found) {
    return false;
  }
  RTTI::TBaseClass *object = resolution.Property == nullptr ? resolution.Object.Get() : nullptr;
  out = object != nullptr && T::StaticMetaClass()->IsKindOf(object) ? static_cast<T *>(object)
                                                                     : nullptr;
  return true;
}

} // namespace Qelvane
