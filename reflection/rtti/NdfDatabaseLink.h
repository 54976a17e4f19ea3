// The reflected objects' way to the NDF object database. An object only knows that it is
// exported (its state byte); its name, and its removal when it dies, belong to the database,
// which sits above this layer. The database's code installs the link when it is linked into the
// program (before any name object can exist); without a link, objects have no name and leave
// nothing behind.
#pragma once

#include "core/runtime/QelString.h"

namespace Qelvane {
class TNdfName;
} // namespace Qelvane

namespace Qelvane::RTTI {

class TBaseClass;

struct TNdfDatabaseLink {
  // Removes an exported object from the database, when the database exists.
  void (*RemoveObject)(TBaseClass &object);
  // Writes the object's database name (the empty name when it has none).
  void (*GetObjectName)(const TBaseClass &object, TNdfName &name);
  // Replaces the name by the one parsed from the text.
  void (*ParseName)(const char *text, TNdfName &name);
  // The object's database name as text (empty when it has none).
  TQelString<char> (*GetObjectNameText)(const TBaseClass &object);
};

// Installs the link (null removes it); the link must outlive its installation.
void SetNdfDatabaseLink(const TNdfDatabaseLink *link);
// The installed link, or null.
const TNdfDatabaseLink *GetNdfDatabaseLink();

} // namespace Qelvane::RTTI
