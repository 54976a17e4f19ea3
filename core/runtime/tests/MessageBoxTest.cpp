#include "core/runtime/MessageBox.h"

#include "core/runtime/Exception.h"
#include "core/runtime/StringStreamable.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Qelvane {
namespace {

TMessageBoxDescription Box(int32_t line, uint32_t buttons, uint32_t icon = MBI_Information) {
  TMessageBoxDescription box;
  box.SourceFile = 0;
  box.SourceLine = line;
  box.Icon = icon;
  box.Buttons = buttons;
  box.Caption = "Quit game ?";
  box.QuitAfter = false;
  return box;
}

TEST(MessageBox, AnswersMapToResults) {
  struct TCase {
    int answer;
    EMessageBoxResult result;
  };
  const TCase cases[] = {{1, MBR_Ok},           {2, MBR_Cancel},       {3, MBR_Abort},
                         {4, MBR_Retry},        {6, MBR_Yes},          {7, MBR_No},
                         {11, MBR_Continue},    {12, MBR_IgnoreOnce},  {13, MBR_IgnoreAlways},
                         {5, MBR_IgnoreAlways}, {99, MBR_IgnoreAlways}};
  for (const TCase &c : cases) {
    EXPECT_EQ(MessageBoxResultFromAnswer(c.answer), c.result) << c.answer;
  }
}

TEST(MessageBox, FormatsPresentsAndShowsTheStackOnlyForErrorKinds) {
  TestSupport::MessageBoxCapture boxes;
  const int count = 3;
  const TStringStreamableImpl<int> p1(count);
  const TStringStreamable *parameters[] = {&p1};
  EXPECT_EQ(Box(1, MBB_Ok).Show("%1 files", parameters, 1), MBR_Ok);
  EXPECT_EQ(ShowMessageBox(Box(2, MBB_YesNo, MBI_Error), u"caf\u00E9 %1", parameters, 1), MBR_Ok);
  EXPECT_EQ(Box(3, MBB_CancelRetryContinue).Show(u"value %1", 42), MBR_Ok);
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].text, u"3 files");
  EXPECT_EQ(requests[0].caption, u"Quit game ?");
  EXPECT_EQ(requests[0].buttons, 0u);
  EXPECT_TRUE(requests[0].stackText.empty());
  EXPECT_EQ(requests[1].text, u"caf\u00E9 3");
  EXPECT_FALSE(requests[1].stackText.empty());
  EXPECT_NE(requests[1].stackText.find(u"\" line "), std::u16string::npos);
  EXPECT_EQ(requests[2].text, u"value 42");
  EXPECT_FALSE(requests[2].stackText.empty());
}

TEST(MessageBox, IgnoreAlwaysIsRememberedForTheIgnoreSetOnly) {
  TestSupport::MessageBoxCapture boxes({13, 13});
  EXPECT_EQ(Box(9001, MBB_IgnoreOnceIgnoreAlwaysQuit).Show("first", nullptr, 0), MBR_IgnoreAlways);
  EXPECT_TRUE(IsIgnoredAlways(0, 9001));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Box(9001, MBB_IgnoreOnceIgnoreAlwaysQuit).Show("again", nullptr, 0),
              MBR_IgnoreAlways);
  }
  EXPECT_EQ(boxes.Count(), 1u);
  // Another button set answered the same way is presented every time.
  EXPECT_EQ(Box(9002, MBB_OkCancel).Show("other set", nullptr, 0), MBR_IgnoreAlways);
  EXPECT_EQ(Box(9002, MBB_OkCancel).Show("other set", nullptr, 0), MBR_Ok);
  EXPECT_FALSE(IsIgnoredAlways(0, 9002));
  EXPECT_EQ(boxes.Count(), 3u);
}

TEST(MessageBox, IgnoreAlwaysMemoryIsSafeAcrossThreads) {
  TestSupport::MessageBoxCapture boxes;
  boxes.SetDefaultAnswer(13);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) {
        Box(20000 + t * 100 + i, MBB_IgnoreOnceIgnoreAlwaysQuit).Show("x", nullptr, 0);
        Box(20000 + t * 100 + i, MBB_IgnoreOnceIgnoreAlwaysQuit).Show("x", nullptr, 0);
      }
    });
  }
  for (auto &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(boxes.Count(), 200u);
}

// A parameter whose rendering fails part-way.
struct TFailing {};

} // namespace

template <> struct TStringStreamableWriter<TFailing> {
  static void ToWide(std::wostream &, const TFailing &) { throw EException("wide failure"); }
  static void ToNarrow(std::ostream &stream, const TFailing &) {
    stream << "partial";
    throw EException("param failure");
  }
};

namespace {

TEST(MessageBox, FormattingFailureGivesTheFallbackText) {
  TestSupport::MessageBoxCapture boxes;
  const TFailing failing;
  const int seven = 7;
  const TStringStreamableImpl<int> p1(seven);
  const TStringStreamableImpl<TFailing> p2(failing);
  const TStringStreamable *parameters[] = {&p1, &p2};
  EXPECT_EQ(Box(4, MBB_Ok).Show("a %1 b %2", parameters, 2), MBR_Ok);
  EXPECT_EQ(Box(5, MBB_Ok).Show("zero %0", nullptr, 0), MBR_Ok);
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].text,
            u"ATTENTION : la boite de dialogue courante est mal formattée. Merci de le notifier "
            u"aux programmeurs. \n\nException thrown when formating a message :param failure\n\n"
            u"Original message is : \"a %1 b %2\"\nwith parameters :\n    -\"7\"\n    "
            u"-\"partial\"\n\n\n");
  EXPECT_EQ(requests[1].text,
            u"ATTENTION : la boite de dialogue courante est mal formattée. Merci de le notifier "
            u"aux programmeurs. \n\nException thrown when formating a message :Les formats de "
            u"chaînes vont de 1 à 9.\n\nOriginal message is : \"zero %0\"\n\n\n");
}

TEST(MessageBox, QuitAfterEndsTheProcessWithTwoEvenWhenAnsweredOk) {
  const Platform::ProcessExit exit = TestSupport::RunTestBodyInChild([] {
    TestSupport::MessageBoxCapture boxes({1});
    TMessageBoxDescription box = Box(6, MBB_Ok);
    box.QuitAfter = true;
    box.Show("bye", nullptr, 0);
  });
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.exitCode, 2);
}

TEST(MessageBox, QuitAnswerEndsTheProcessWithTwo) {
  const Platform::ProcessExit exit = TestSupport::RunTestBodyInChild([] {
    TestSupport::MessageBoxCapture boxes({14});
    Box(7, MBB_IgnoreOnceIgnoreAlwaysQuit).Show("quit?", nullptr, 0);
  });
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.exitCode, 2);
}

} // namespace
} // namespace Qelvane
