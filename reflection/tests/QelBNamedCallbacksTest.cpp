// Named callbacks taking a map of value cells.
#include "reflection/rtti/QelBNamedCallbacks.h"
#include "reflection/rtti/QelBValueReading.h"
#include "reflection/rtti/QelBValues.h"

#include <gtest/gtest.h>

namespace Qelvane {
namespace {

struct TScriptedUnit {
  void SetSpeed(const TQelBValueMap &arguments) {
    ++Calls;
    const auto *speed = arguments.Find(TQelString<char>("Speed"));
    if (speed != nullptr && speed->second) {
      GetQelBValue(*speed->second, Speed);
    }
  }
  int Calls = 0;
  float Speed = 0;
};

TEST(QelBNamedCallbacks, ValueMapsReachTheOwner) {
  TQelBValueMapCallbackManager manager;
  TScriptedUnit unit;
  const TQelString<char> name("ScriptedUnit::SetSpeed");
  TQelBValueMapCallbackHandle handle(name);
  TQelBValueMap arguments;
  arguments.FindOrInsert(TQelString<char>("Speed")).Item->second =
      refptr<TQelBBase>(new TQelBMutableInteger(12));
  EXPECT_FALSE(handle.Invoke(arguments));
  {
    TQelBValueMapCallbackItem<TScriptedUnit> item(name, &unit, &TScriptedUnit::SetSpeed);
    EXPECT_TRUE(manager.IsRegistered(name));
    EXPECT_TRUE(handle.Invoke(arguments));
    EXPECT_EQ(unit.Speed, 12.0f);
    arguments.FindOrInsert(TQelString<char>("Speed")).Item->second =
        refptr<TQelBBase>(new TQelBDouble(2.5));
    EXPECT_TRUE(manager.Invoke(name, arguments));
    EXPECT_EQ(unit.Speed, 2.5f);
  }
  EXPECT_EQ(unit.Calls, 2);
  EXPECT_FALSE(handle.IsBound());
  EXPECT_FALSE(manager.Invoke(name, arguments));
}

} // namespace
} // namespace Qelvane
