// A loader that keeps a counted reference to every object it makes, so that after loading damaged
// files a test or fuzz target can break the reference cycles they form (counted references alone
// would keep such objects forever, and the leak checker would report them).
#pragma once

#include "core/runtime/Vector.h"
#include "reflection/ndf/NDFBinLowLevelLoader.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane {

class TNdfRecordingLoader final : public TNDFBinLowLevelLoader {
public:
  // Clears the references an object of the caller's test classes holds.
  using TBreakReferences = void (*)(RTTI::TBaseClass &object);

  explicit TNdfRecordingLoader(TBreakReferences breakReferences)
      : BreakReferences(breakReferences) {}
  ~TNdfRecordingLoader() override {
    for (const refptr<RTTI::TBaseClass> &object : Made) {
      BreakReferences(*object);
    }
  }

protected:
  RTTI::TBaseClass *CreateObject(std::uint32_t index, const RTTI::TMetaClass &metaClass) override {
    RTTI::TBaseClass *object = TNDFBinLowLevelLoader::CreateObject(index, metaClass);
    if (object != nullptr) {
      Made.push_back(refptr<RTTI::TBaseClass>(object));
    }
    return object;
  }

private:
  TBreakReferences BreakReferences;
  evector<refptr<RTTI::TBaseClass>> Made;
};

} // namespace Qelvane
