#include "core/runtime/Exception.h"

#include "core/runtime/CoreExceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace Qelvane {
namespace {

TEST(EException, KeepsItsMessageNarrowAndSharesItOnCopy) {
  const EException original(TQelString<char16_t>(u"d\u00E9j\u00E0 vu"));
  EXPECT_STREQ(original.what(), "d\xC3\xA9j\xC3\xA0 vu");
  EXPECT_EQ(original.GetMessage().ToStdString(), u"d\u00E9j\u00E0 vu");
  const EException copy(original);
  EXPECT_EQ(copy.what(), original.what()); // the same characters, not a copy
  EXPECT_EQ(original.GetNarrowMessage().GetShareCount(), 2);
  try {
    throw EException("thrown");
  } catch (const std::exception &e) {
    EXPECT_STREQ(e.what(), "thrown");
  }
}

TEST(EException, DebugNameIsTheTypeAndAddress) {
  const EInvalidFileName failure("bad|name");
  const std::string name = failure.GetDebugName().ToStdString();
  // Any readable spelling of the run-time type will do: the class's name is in it.
  const std::string type = name.substr(0, name.find('@'));
  EXPECT_NE(type.find("EInvalidFileName"), std::string::npos) << name;
  char address[32];
  std::snprintf(
      address, sizeof(address), "%p",
      static_cast<const void *>(static_cast<const RTTI::TClassWithVirtualDestructor *>(&failure)));
  EXPECT_EQ(name.substr(name.find('@') + 1), address);
}

TEST(EException, FamilyMessages) {
  const EAssertionError assertion("File.cpp", 12, "x > 0", "x was 0");
  EXPECT_STREQ(assertion.what(), "File.cpp(12): ASSERT RELEASE FAILED: x > 0\nx was 0");

  const EInvalidFileName invalid("a<b");
  EXPECT_STREQ(invalid.what(), "Invalid file name, forbidden characters. FileName = a<b");
  EXPECT_STREQ(invalid.GetFileName(), "a<b");
  const std::string longName(400, 'n');
  const EInvalidFileName cut(longName.c_str());
  EXPECT_EQ(std::string(cut.GetFileName()), std::string(259, 'n'));

  const EIniParsingException parsing(u"syntax", 17);
  EXPECT_EQ(parsing.GetLine(), 17);
  EXPECT_STREQ(parsing.what(), "syntax");

  try {
    throw EFileMappingViewFailed(u"view");
  } catch (const EException &e) {
    EXPECT_STREQ(e.what(), "view");
  }
}

} // namespace
} // namespace Qelvane
