// The identity of an item placed in a level build: a name, a ranking text and a GUID, plus a
// custom action the level editor triggers by writing a property. The game-design add-ons of maps
// derive from it and replace some of its virtual steps (auto names, group add-ons, ranking).
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/GUID.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane {

class TLevelBuildItemAddOn_Name : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TLevelBuildItemAddOn_Name, RTTI::TBaseClass)
  // "Name", "Ranking", "GUID", "CustomAction".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The data constructor: the GUID stays null until QelLoaded.
  TLevelBuildItemAddOn_Name() = default;
  ~TLevelBuildItemAddOn_Name() override;

  // A new add-on of this class as code makes it: with a freshly generated GUID.
  static refptr<TLevelBuildItemAddOn_Name> CreateWithIdentity();

  // Base step, then a null GUID is replaced by a generated one (a loaded GUID is kept).
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // name = "AutoName_" and the index in signed decimal.
  virtual void MakeAutoName(TQelString<char> &name, std::int32_t index);
  // Empties the name and gives a newly generated GUID.
  virtual void ResetIdentity();
  // Fills a null reference with a new plain name add-on (with a GUID); a set one is left alone.
  virtual void CreateGroupAddOn(refptr<TLevelBuildItemAddOn_Name> &addOn);
  // Refreshes the ranking text; nothing here.
  virtual void UpdateRanking();
  // The editor's custom action; nothing here.
  virtual void CustomAction();

  TQelString<char> Name;
  TQelString<char> Ranking;
  TGUID GUID;

private:
  // "CustomAction" reads false; any write runs CustomAction.
  bool GetCustomActionProperty() const { return false; }
  void SetCustomActionProperty(bool) { CustomAction(); }
};

} // namespace Qelvane
