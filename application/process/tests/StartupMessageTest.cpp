// The start-up message table and its boxes.
#include "application/process/StartupMessage.h"
#include "core/testsupport/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace Qelvane {
namespace {

TEST(StartupMessage, DefaultTextsByIdAndEmptyForUnknownIds) {
  const struct {
    std::int32_t Id;
    const char *Text;
  } expected[] = {
      {0, "Error"},
      {1, "Fatal Error"},
      {2, "Corrupted installation detected. Please verify the game cache integrity or reinstall."},
      {7, "Connection to Steam client failed."},
      {8, "This game requires Windows XP or later to run."},
      {9, "Checking operating system"},
      {10, "This game is officially supported on Windows XP Service Pack 2, Windows VISTA and "
           "Windows SEVEN.\nDo you want to continue?"},
      {11, "Only one instance of game can be launched at a time. Make sure the game is not "
           "running in the background or reboot the machine."},
      {14, "WMVCore.dll not found! Videos will not be played.\nFor more informations, please "
           "visit the technical forum."},
      {16, "Unable to access graphic device, your hardware or Direct3D configuration is "
           "incompatible with this game.\n\nReason:\n"},
      {17, "Critical graphic error"},
      {3, ""},
      {18, ""},
      {-1, ""},
      {1000, ""},
  };
  for (const auto &entry : expected) {
    EXPECT_STREQ(GetStartupMessage(entry.Id), entry.Text) << entry.Id;
  }
  int defaults = 0;
  int translations = 0;
  GetStartupMessageDefaults(defaults);
  GetStartupMessageTranslations(translations);
  // Ids 0 to 17 without 3, and no translation rows.
  EXPECT_EQ(defaults, 17);
  EXPECT_EQ(translations, 0);
}

TEST(StartupMessage, LanguageWithoutRowsFallsBackToTheDefaultText) {
  SetStartupLanguageCode("FR");
  EXPECT_STREQ(GetStartupLanguageCode(), "FR");
  EXPECT_STREQ(GetStartupMessage(13), "WMV decoding error");
  SetStartupLanguageCode(nullptr);
  EXPECT_STREQ(GetStartupLanguageCode(), "US");
}

TEST(StartupMessage, BoxesCarryTheirTextsButtonsAndIcons) {
  TestSupport::MessageBoxCapture capture;
  ShowStartupMessage(0, 11);
  ShowStartupMessage(0, 99); // unknown text: the box is still shown
  ASSERT_EQ(capture.Count(), 2u);
  const auto requests = capture.Requests();
  EXPECT_EQ(requests[0].caption, u"Error");
  EXPECT_EQ(requests[0].text.substr(0, 21), u"Only one instance of ");
  EXPECT_EQ(requests[0].buttons, 0u);
  EXPECT_EQ(requests[0].icon, 0u);
  EXPECT_EQ(requests[1].text, u"");
}

TEST(StartupMessage, QuestionAnswersYesNoOrNothing) {
  // Yes, No, and a box closed without an answer (Cancel, or nothing at all).
  TestSupport::MessageBoxCapture capture({6, 7, 2, 0});
  EXPECT_EQ(AskStartupQuestion(9, 10), 1);
  EXPECT_EQ(AskStartupQuestion(9, 10), 2);
  EXPECT_EQ(AskStartupQuestion(9, 10), 0);
  EXPECT_EQ(AskStartupQuestion(9, 10), 0);
  const auto requests = capture.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].caption, u"Checking operating system");
  EXPECT_EQ(requests[0].buttons, 4u); // Yes and No
  EXPECT_EQ(requests[0].icon, 48u);   // warning
}

} // namespace
} // namespace Qelvane
