#include "ia/data/SaveableNoTerminateCheck.h"

#include "ia/data/SaveableDatabase.h"
#include "ia/data/WorldDatabases.h"

namespace Qelvane::IA {

TSaveableNoTerminateCheck::TSaveableNoTerminateCheck() {
  if (TSaveableDatabase *database = GetWorldDatabases().Saveable) {
    database->Register(this);
  }
}

TSaveableNoTerminateCheck::TSaveableNoTerminateCheck(std::int32_t objectId)
    : TAbstractSaveable(objectId) {
  if (TSaveableDatabase *database = GetWorldDatabases().Saveable) {
    database->Register(this);
  }
}

TSaveableNoTerminateCheck::~TSaveableNoTerminateCheck() {
  if (GetObjectId() != 0) {
    TSaveableNoTerminateCheck::UnregisterSaveable();
  }
}

bool TSaveableNoTerminateCheck::UnregisterSaveable() {
  TSaveableDatabase *database = GetWorldDatabases().Saveable;
  return database != nullptr && database->Remove(this);
}

} // namespace Qelvane::IA
