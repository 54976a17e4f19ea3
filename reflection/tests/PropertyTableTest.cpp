#include "core/testsupport/MessageBoxCapture.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/tests/ReflectionTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {
namespace {

std::vector<std::string> PropertyNames(const TMetaClass *metaClass) {
  std::vector<std::string> names;
  for (const TMetaClass::TPropertyEntry &entry : metaClass->GetProperties()) {
    names.push_back(entry.Name.c_str());
  }
  return names;
}

// TFoo registers "X" twice and an alias of it; TFooChild registers its own "X" and "Y".
class PropertyTable : public testing::Test {
protected:
  static void SetUpTestSuite() {
    TestSupport::MessageBoxCapture capture;
    TFooChild::EnsureMetaClassRegistered(0, nullptr);
    Reports = new std::vector<Platform::MessageBoxRequest>(capture.Requests());
  }
  static void TearDownTestSuite() {
    delete Reports;
    Reports = nullptr;
  }

  // The boxes shown while TFoo and TFooChild registered.
  static inline std::vector<Platform::MessageBoxRequest> *Reports = nullptr;
};

TEST_F(PropertyTable, ADuplicatePropertyIsReportedOnceAndTheFirstDescriptorStays) {
  ASSERT_EQ(Reports->size(), 1u) << "the subclass's own X is not a duplicate";
  EXPECT_EQ((*Reports)[0].text, u"In class : TFoo the property X was registered twice!");
  EXPECT_EQ((*Reports)[0].caption, u"Quit game ?");
  EXPECT_EQ((*Reports)[0].icon, 16u);

  const TMetaClass *foo = TFoo::StaticMetaClass();
  EXPECT_EQ(foo->FindProperty("X"), TFoo::FirstX);
  EXPECT_EQ(foo->FindProperty(TPropertyNameToken("X")), TFoo::FirstX);
  EXPECT_EQ(PropertyNames(foo), (std::vector<std::string>{"X"}));

  // The descriptor kept is the one of the member X.
  refptr<TBaseClass> from(foo->CreateInstance());
  refptr<TBaseClass> to(foo->CreateInstance());
  static_cast<TFoo &>(*from).X = 7;
  static_cast<TFoo &>(*from).OtherX = 9;
  foo->FindProperty("X")->CopyValue(*from, *to);
  EXPECT_EQ(static_cast<TFoo &>(*to).X, 7);
  EXPECT_EQ(static_cast<TFoo &>(*to).OtherX, 0);
}

TEST_F(PropertyTable, ASubclassKeepsInheritedDescriptorsFirstAndItsNewOnesAfter) {
  const TMetaClass *child = TFooChild::StaticMetaClass();
  EXPECT_EQ(PropertyNames(child), (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(child->FindProperty("X"), TFoo::FirstX);
  EXPECT_NE(child->FindProperty("Y"), nullptr);
  EXPECT_EQ(child->FindProperty("XAlias"), TFoo::FirstX) << "aliases are inherited too";
  EXPECT_EQ(child->FindProperty("Nothing"), nullptr);
}

TEST_F(PropertyTable, AliasesAndCaseInsensitiveLookUp) {
  const TMetaClass *foo = TFoo::StaticMetaClass();
  EXPECT_EQ(foo->FindProperty("XAlias"), TFoo::FirstX);
  EXPECT_EQ(foo->FindProperty("xalias"), nullptr);

  TPropertyNameToken found;
  EXPECT_TRUE(foo->FindPropertyIgnoringCase("x", found));
  EXPECT_EQ(found, TPropertyNameToken("X"));
  EXPECT_FALSE(foo->FindPropertyIgnoringCase("X", found)) << "an exact match is no near match";
  EXPECT_FALSE(foo->FindPropertyIgnoringCase("Z", found));
}

TEST(PropertyAlias, AnAliasToAMissingPropertyIsReportedAndNotAdded) {
  TestSupport::MessageBoxCapture boxes;
  TTestBrokenAlias::EnsureMetaClassRegistered(0, nullptr);
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, u"In class : TTestBrokenAlias property alias (Broken). The "
                              u"original property Missing was not found");
  EXPECT_EQ(requests[0].caption, u"Quit game ?");
  const TMetaClass *metaClass = TTestBrokenAlias::StaticMetaClass();
  EXPECT_EQ(metaClass->FindProperty("Broken"), nullptr);
  EXPECT_TRUE(metaClass->GetPropertyAliases().empty());
  EXPECT_NE(metaClass->FindProperty("Value"), nullptr);
}

} // namespace
} // namespace Qelvane::RTTI::ReflectionTest
