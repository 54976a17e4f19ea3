#include "core/runtime/NdfErrorLog.h"

#include "core/runtime/FastToken.h"
#include "core/runtime/FileExtension.h"
#include "core/runtime/FileNameTable.h"
#include "core/runtime/FileSystemConstants.h"
#include "core/testsupport/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Qelvane {
namespace {

class NdfErrorLogTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    CreateFastTokenTables();
    CreateFileNameTable();
    CreateFileExtensionTable();
    CreateFileSystemConstants();
  }
};

std::u16string Report(const TNdfErrorLog &log) {
  return log.BuildReport().ToStdString();
}

std::u16string Printed(const TNdfError &entry) {
  std::wostringstream stream;
  PrintNdfError(entry, stream, TQelString<char16_t>(), nullptr);
  const std::wstring text = stream.str();
  return std::u16string(text.begin(), text.end());
}

std::u16string Wide(const std::string &text) {
  return std::u16string(text.begin(), text.end());
}

TEST_F(NdfErrorLogTest, EntryLineWithAndWithoutPosition) {
  const TFileName file("GameData:Gameplay/Unites.ndf");
  const std::u16string fileText = Wide(file.ToString().ToStdString());
  EXPECT_TRUE(Printed(TNdfError(u"x", file, 12, 5)) == u"@file:" + fileText + u"@(12:5) x\n");
  EXPECT_TRUE(Printed(TNdfError(u"y", TFileName(), 12, 5)) == u"y\n");
  EXPECT_TRUE(Printed(TNdfError(u"z", file, -3, -1)) == u"@file:" + fileText + u"@(-3:-1) z\n");
}

TEST_F(NdfErrorLogTest, ChildrenAreIndentedAndRepeatsOfTheParentStayQuiet) {
  const TFileName file("GameData:a.ndf");
  const TFileName other("GameData:b.ndf");
  const std::u16string at = u"@file:" + Wide(file.ToString().ToStdString());
  TNdfError top(u"bad value", file, 3, 4);
  top.AddChild(u"bad value", file, 3, 4);        // identical: silent, its children one level deeper
  top.AddChild(u"bad value", file, 9, 4);        // same message elsewhere: position only
  top.AddChild(u"bad value", TFileName(), 3, 4); // no file, same message: an empty line
  top.AddChild(u"expected int", file, 3, 4);     // another message, same place: full line
  TNdfErrorLog log;
  log.Add(top);
  TNdfError second(u"bad value", file, 3, 4);
  second.AddChild(u"bad value", file, 3, 4);
  second.GetChildren()[0].AddChild(u"deep", other, 1, 2);
  log.Add(second);

  const std::u16string expected = at + u"@(3:4) bad value\n" +              //
                                  u"    " + at + u"@(9:4) \n" +             //
                                  u"    \n" +                               //
                                  u"    " + at + u"@(3:4) expected int\n" + //
                                  at + u"@(3:4) bad value\n" +              //
                                  u"        @file:" + Wide(other.ToString().ToStdString()) +
                                  u"@(1:2) deep\n";
  EXPECT_TRUE(Report(log) == expected) << std::string(Report(log).begin(), Report(log).end());
}

TEST_F(NdfErrorLogTest, AddStoresADeepCopy) {
  TNdfErrorLog log;
  TNdfError entry(u"top", TFileName(), 0, 0);
  TNdfError &stored = log.Add(entry);
  stored.AddChild(u"kept", TFileName(), 0, 0);
  entry.AddChild(u"not in the log", TFileName(), 0, 0);
  EXPECT_TRUE(Report(log) == u"top\n    kept\n");
  // Two identical top-level entries are both written.
  log.Add(TNdfError(u"top", TFileName(), 0, 0));
  EXPECT_TRUE(Report(log) == u"top\n    kept\ntop\n");
}

TEST_F(NdfErrorLogTest, ReportListsAtMost150EntriesAndCountsTheRest) {
  for (int count : {150, 151, 400}) {
    TNdfErrorLog log;
    for (int i = 0; i < count; ++i) {
      log.Add(TNdfError(u"e", TFileName(), i, 0));
    }
    const std::u16string report = Report(log);
    std::u16string expected;
    for (int i = 0; i < 150; ++i) {
      expected += u"e\n";
    }
    if (count > 150) {
      expected += u"Too many errors to log them all : " + Wide(std::to_string(count - 150)) +
                  u" not logged";
    }
    EXPECT_TRUE(report == expected) << count;
    EXPECT_EQ(log.GetEntries().size(), std::uint32_t(count));
  }
}

TEST_F(NdfErrorLogTest, ShowPresentsTheReportAndReturnsTheAnswer) {
  TestSupport::MessageBoxCapture capture({7});
  TNdfErrorLog empty(u"Errors while loading");
  EXPECT_EQ(empty.Show(), 7);
  TNdfErrorLog log;
  log.Add(TNdfError(u"first", TFileName(), 1, 1));
  EXPECT_EQ(log.Show(), 1);
  EXPECT_EQ(log.Show(), 1);
  const auto requests = capture.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[0].caption.find(u"Erreurs NDF"), std::u16string::npos);
  EXPECT_TRUE(requests[0].text == u"Errors while loading");
  EXPECT_TRUE(requests[0].stackText.empty());
  EXPECT_EQ(requests[0].buttons, 4u);
  EXPECT_EQ(requests[0].icon, 16u);
  EXPECT_TRUE(requests[1].stackText == u"first\n");
  EXPECT_TRUE(requests[2].stackText == u"first\n");
}

} // namespace
} // namespace Qelvane
