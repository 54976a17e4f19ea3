// The reflection's shut-down: what the reflection keeps for the whole run (property descriptors
// of every class, the generation directory names) goes back before the core's clean-up, which
// then finds every pool empty and no file name in use; a start after it builds the classes again.
// Each case runs in a child process of its own, as it ends the reflection of its process.
#include "reflection/rtti/ReflectionModule.h"
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/runtime/CoreStartup.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/DebugOutputCapture.h"
#include "reflection/ndf/NdfGeneratedFileNames.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/MetaClassRegistry.h"
#include "reflection/tests/ReflectionTestClasses.h"

#include <gtest/gtest.h>

namespace Qelvane::RTTI::ReflectionTest {
namespace {

TEST(ReflectionModule, ShutDownLeavesTheCoreCleanUpNothingToReport) {
  const Platform::ProcessExit exit = TestSupport::RunTestBodyInChild([] {
    // Made on first use and kept for the run, like the property descriptors of every class.
    ASSERT_FALSE(GetNdfGenerationDirectory(NdfPlatformEngine).IsEmpty());
    TestSupport::DebugOutputCapture capture;
    UnregisterReflectionModule();
    StopSoftwareCommandBufferSystem();
    QelCoreCleanup();
    EXPECT_EQ(capture.Count("contient encore"), 0u) << capture.Text();
    EXPECT_EQ(capture.Count("sont leak"), 0u) << capture.Text();
  });
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

TEST(ReflectionModule, AStartAfterTheShutDownRegistersTheClassesAgainWithTheirProperties) {
  const Platform::ProcessExit exit = TestSupport::RunTestBodyInChild([] {
    TMetaClass *circle = TTestCircle::StaticMetaClass();
    ASSERT_TRUE(circle->IsRegistered());
    const std::size_t properties = circle->GetProperties().size();
    ASSERT_NE(circle->FindProperty("Radius"), nullptr);
    ASSERT_NE(circle->FindProperty("Width"), nullptr) << "inherited";

    UnregisterReflectionModule();
    EXPECT_FALSE(circle->IsRegistered());
    EXPECT_TRUE(circle->GetProperties().empty());
    EXPECT_FALSE(TTestShape::StaticMetaClass()->IsRegistered());

    RegisterReflectionModule();
    RegisterClassesOfList(TMetaClassRegistration::DefaultList);
    EXPECT_TRUE(circle->IsRegistered());
    EXPECT_EQ(circle->GetProperties().size(), properties) << "inherited entries once, not twice";
    EXPECT_NE(circle->FindProperty("Radius"), nullptr);
    EXPECT_NE(circle->FindProperty("Width"), nullptr);
    EXPECT_EQ(TMetaClassRegistry::GetInstance()->FindMetaClass("TTestCircle"), circle);
    // Built again, which also makes its alias known to the name read after it.
    const TFileName directory = GetNdfGenerationDirectory(NdfPlatformEngine);
    EXPECT_EQ(directory, TFileName("Plovar:GenPlovar"));
  });
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

} // namespace
} // namespace Qelvane::RTTI::ReflectionTest
