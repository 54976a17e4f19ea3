// Starts what the expression tests need once for the whole test binary, the way the program's
// start-up does: the core, the reflection module with every recorded class (the untyped
// expression classes load through it), and the named-callback registry.
#include "core/runtime/CoreStartup.h"
#include "core/runtime/NamedCallBackManager.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

#include <gtest/gtest.h>

namespace {

class EvaluableTestEnvironment final : public ::testing::Environment {
public:
  void SetUp() override {
    Qelvane::QelCoreStartup();
    Qelvane::RTTI::RegisterReflectionModule();
    Qelvane::RTTI::RegisterClassesOfList(Qelvane::RTTI::TMetaClassRegistration::DefaultList);
    CallbackManager = new Qelvane::TNamedCallBackManager();
  }
  void TearDown() override {
    delete CallbackManager;
    Qelvane::RTTI::UnregisterReflectionModule();
    Qelvane::QelCoreCleanup();
  }

private:
  Qelvane::TNamedCallBackManager *CallbackManager = nullptr;
};

[[maybe_unused]] ::testing::Environment *const EvaluableEnvironment =
    ::testing::AddGlobalTestEnvironment(new EvaluableTestEnvironment());

} // namespace
