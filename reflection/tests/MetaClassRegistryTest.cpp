#include "reflection/rtti/MetaClassRegistry.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassNotRegistered.h"
#include "reflection/rtti/ReflectionModule.h"
#include "reflection/tests/ReflectionTestClasses.h"

#include <gtest/gtest.h>

#include <string>

namespace Qelvane::RTTI::ReflectionTest {
namespace {

TMetaClassRegistry &Registry() {
  return *TMetaClassRegistry::GetInstance();
}

// The report of two meta-classes under one name as the user reads it: the message service shows
// the UTF-8 bytes that the stored text carries as the accented letters they encode.
std::u16string TwoMetaClassesReport(const char16_t *name) {
  return std::u16string(u"Tentative d'enregistrement de deux MetaClass diff\u00E9rentes avec le "
                        u"m\u00EAme nom : ") +
         name;
}

TEST(MetaClassRegistry, FindsClassesByExactName) {
  EXPECT_EQ(Registry().FindMetaClass("TTestShape"), TTestShape::StaticMetaClass());
  EXPECT_EQ(Registry().GetMetaClass(TClassNameToken("TTestCircle")),
            TTestCircle::StaticMetaClass());
  EXPECT_EQ(Registry().FindMetaClass("TBaseClass"), TBaseClass::StaticMetaClass());
  EXPECT_EQ(Registry().FindMetaClass("ttestshape"), nullptr) << "letter case matters";
}

TEST(MetaClassRegistry, AnUnregisteredNameThrowsOnGetAndIsNullOnFind) {
  EXPECT_EQ(Registry().FindMetaClass("TNope"), nullptr);
  try {
    Registry().GetMetaClass("TNope");
    FAIL() << "no exception";
  } catch (const EMetaClassNotRegistered &failure) {
    EXPECT_EQ(failure.GetMessage(), TQelString<char16_t>(u"MetaClass not registered : TNope"));
    EXPECT_STREQ(failure.what(), "MetaClass not registered : TNope");
    EXPECT_EQ(failure.GetClassName(), TClassNameToken())
        << "a text that names no class is not kept";
  }
  try {
    Registry().GetMetaClass(TClassNameToken("TNopeToken"));
    FAIL() << "no exception";
  } catch (const EMetaClassNotRegistered &failure) {
    EXPECT_STREQ(failure.what(), "MetaClass not registered : TNopeToken");
    EXPECT_EQ(failure.GetClassName(), TClassNameToken("TNopeToken"));
  }
}

TEST(MetaClassRegistry, LookingUpATextDoesNotGrowTheNameTable) {
  // Class names read from data files: an unknown one must not stay in the name table for good.
  const std::uint32_t names = TClassNameToken::GetTableCount();
  for (const char *text : {"TUnknownFromData_1", "TUnknownFromData_2", "TUnknownFromData_1"}) {
    EXPECT_EQ(Registry().FindMetaClass(text), nullptr);
    EXPECT_THROW(Registry().GetMetaClass(text), EMetaClassNotRegistered);
  }
  EXPECT_EQ(Registry().FindMetaClass("TTestShape"), TTestShape::StaticMetaClass());
  EXPECT_EQ(Registry().GetMetaClass("TTestShape"), TTestShape::StaticMetaClass());
  EXPECT_EQ(TClassNameToken::GetTableCount(), names);
}

TEST(MetaClassRegistry, AliasesResolveAndConflictsAreReported) {
  TestSupport::MessageBoxCapture boxes;
  const std::uint32_t registered = Registry().GetRegisteredCount();

  Registry().AddClassAlias("TTestShape", "TTestShape_CPP");
  Registry().AddClassAlias("TTestShape", "TTestShape_CPP");
  Registry().AddClassAlias(TTestShape::StaticMetaClass(), TClassNameToken("TTestShape_CPP"));
  EXPECT_EQ(Registry().FindMetaClass("TTestShape_CPP"), TTestShape::StaticMetaClass());
  EXPECT_EQ(boxes.Count(), 0u) << "the same alias again changes nothing";
  EXPECT_EQ(Registry().GetRegisteredCount(), registered) << "aliases are not classes";

  Registry().AddClassAlias("TTestCircle", "TTestShape_CPP");
  EXPECT_EQ(Registry().FindMetaClass("TTestShape_CPP"), TTestShape::StaticMetaClass());
  Registry().AddClassAlias("TNopeTarget", "TNopeAlias");
  EXPECT_EQ(Registry().FindMetaClass("TNopeAlias"), nullptr);

  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].text, TwoMetaClassesReport(u"TTestShape_CPP"));
  EXPECT_EQ(requests[1].text,
            u"Cr\u00E9ation d'un alias vers une MetaClass non enregistr\u00E9e : TNopeTarget");
  for (const auto &request : requests) {
    EXPECT_EQ(request.caption, u"Quit game ?");
    EXPECT_EQ(request.icon, 16u);
  }
}

TEST(MetaClassRegistry, ASecondMetaClassUnderATakenNameIsReportedAndTheFirstStays) {
  TestSupport::MessageBoxCapture boxes;
  const std::uint32_t registered = Registry().GetRegisteredCount();
  TBaseClass::TInScopeMetaClass impostor(TBaseClass::StaticMetaClass(), nullptr, "TTestShape", 8,
                                         true);
  Registry().Register(&impostor);
  Registry().Register(TTestShape::StaticMetaClass());

  EXPECT_EQ(Registry().FindMetaClass("TTestShape"), TTestShape::StaticMetaClass());
  EXPECT_EQ(Registry().GetRegisteredCount(), registered);
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, TwoMetaClassesReport(u"TTestShape"));
}

TEST(MetaClassRegistry, SkippedClassNames) {
  RegisterSkippedClassNames();
  for (const char *name :
       {"TAuditViewTextureController", "TLayer", "TMouvementHandler_Parachutiste_Descriptor",
        "TUniformShaderParameterFromScaleFormTexture"}) {
    EXPECT_TRUE(Registry().IsSkippedClassName(TClassNameToken(name))) << name;
  }
  EXPECT_FALSE(Registry().IsSkippedClassName(TClassNameToken("TTestShape")));
  EXPECT_FALSE(Registry().IsSkippedClassName(TClassNameToken("tlayer")));
}

TEST(MetaClassRegistry, TrimmingGivesBackTheFreeChunksOfClassPools) {
  EXPECT_EQ(TTestShape::StaticMetaClass()->TrimPool(), 0u) << "no pool";
  TMetaClass *metaClass = TTestOwnPool::StaticMetaClass();
  {
    std::vector<refptr<TBaseClass>> objects;
    for (int i = 0; i < 200; ++i) {
      objects.emplace_back(metaClass->CreateInstance());
    }
  }
  EXPECT_GT(Registry().TrimClassPools(), 0u);
  EXPECT_EQ(metaClass->TrimPool(), 0u) << "nothing left to give back";
}

} // namespace
} // namespace Qelvane::RTTI::ReflectionTest
