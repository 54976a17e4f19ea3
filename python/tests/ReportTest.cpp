// Reports of uncaught script exceptions: the golden texts, the traceback limit, the count of
// earlier errors, the box and its "ignore always" answer, source lines, and the standard streams.
#include "core/platform/MessageBoxPresenter.h"
#include "core/runtime/MessageBox.h"
#include "core/testsupport/DebugOutputCapture.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "python/DebugStreams.h"
#include "python/ManagerModule.h"
#include "python/ScriptCalls.h"
#include "python/ScriptErrorReport.h"
#include "python/SourceLineReader.h"
#include "python/tests/ScriptTestSupport.h"

#include <sstream>

namespace Qelvane::Python::Test {
namespace {

std::string Narrow(const std::u16string &text) {
  std::string narrow;
  for (char16_t c : text) {
    narrow.push_back(static_cast<char>(c));
  }
  return narrow;
}

constexpr const char *kTwoFrames = "Traceback (most recent call last):\n"
                                   "  File \"ScriptsA:\\RootA\\errors.py\", line 6, in f\n"
                                   "        return g()\n"
                                   "  File \"ScriptsA:\\RootA\\errors.py\", line 2, in g\n"
                                   "        return 1 / 0\n"
                                   "ZeroDivisionError: division by zero\n";

class ReportTest : public ImporterTest {
protected:
  void SetUp() override {
    ImporterTest::SetUp();
    Run("import sys, _manager\n_manager.resetcount()\nsys.__dict__.pop('tracebacklimit', None)");
  }
  void TearDown() override {
    Run("_manager.resetcount()\nsys.__dict__.pop('tracebacklimit', None)");
    ImporterTest::TearDown();
  }
};

TEST_F(ReportTest, ADivisionByZeroInGCalledFromFReadsAsTheGoldenText) {
  TestSupport::MessageBoxCapture boxes;
  TestSupport::DebugOutputCapture output;
  CallScriptFunction("errors.f", 0, nullptr);
  EXPECT_EQ(output.Text(), kTwoFrames);
  ASSERT_EQ(boxes.Count(), 1u);
  const Platform::MessageBoxRequest box = boxes.Requests()[0];
  EXPECT_EQ(Narrow(box.text), kTwoFrames);
  EXPECT_EQ(Narrow(box.caption), "Exception dans le code Python");
  EXPECT_EQ(Narrow(box.stackText), "\"ScriptsA:\\RootA\\errors.py\" line 6 : f\n"
                                   "\"ScriptsA:\\RootA\\errors.py\" line 2 : g\n");
  EXPECT_EQ(box.icon, 16u);
  EXPECT_EQ(box.buttons, 7u);
}

TEST_F(ReportTest, TheTracebackLimitKeepsTheOutermostFrames) {
  TestSupport::DebugOutputCapture output;
  Run("sys.tracebacklimit = 2");
  CallScriptFunction("errors.three", 0, nullptr);
  EXPECT_EQ(output.Text(), "Traceback (most recent call last):\n"
                           "  File \"ScriptsA:\\RootA\\errors.py\", line 10, in three\n"
                           "        return f()\n"
                           "  File \"ScriptsA:\\RootA\\errors.py\", line 6, in f\n"
                           "        return g()\n"
                           "ZeroDivisionError: division by zero\n");
}

TEST_F(ReportTest, CountsEarlierReportsUntilTheCountIsReset) {
  TestSupport::DebugOutputCapture output;
  for (int i = 0; i < 3; ++i) {
    CallScriptFunction("errors.g", 0, nullptr);
  }
  EXPECT_EQ(output.Count("Previously ignored errors: "), 2u);
  EXPECT_EQ(output.Count("Previously ignored errors: 2\n\n"), 1u);
  Run("_manager.resetcount()");
  output.Clear();
  CallScriptFunction("errors.g", 0, nullptr);
  EXPECT_EQ(output.Count("Previously ignored errors"), 0u);
}

TEST_F(ReportTest, IgnoreAlwaysLeavesOnlyTheDebugOutput) {
  TestSupport::MessageBoxCapture boxes({MBA_IgnoreAlways});
  TestSupport::DebugOutputCapture output;
  CallScriptFunction("errors.g", 0, nullptr);
  EXPECT_EQ(EvalText("sys.ignore_always"), "1");
  CallScriptFunction("errors.g", 0, nullptr);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(output.Count("ZeroDivisionError: division by zero\n"), 2u);
}

TEST_F(ReportTest, NamesTheRevisionAndTheMapOnlyWhenThereAreSome) {
  PyObject *error = PyObject_CallFunction(PyExc_ValueError, "s", "bad");
  TScriptReportContext context;
  EXPECT_EQ(BuildScriptErrorReport(PyExc_ValueError, error, Py_None, context).Report,
            "ValueError: bad\n");
  context.Revision = 1234;
  context.RevisionText = "trunk";
  context.CurrentMap = "MapDat:\\Maps\\Test.win";
  EXPECT_EQ(BuildScriptErrorReport(PyExc_ValueError, error, Py_None, context).Report,
            "Revision SVN: 1234 - trunk\n\nCurrent Map: MapDat:\\Maps\\Test.win\n\n"
            "Previously ignored errors: 1\n\nValueError: bad\n");
  // Names that cannot be written are replaced, never fatal.
  Run("class Unprintable(Exception):\n    def __str__(self): raise RuntimeError\n");
  PyObject *unprintable = Eval("Unprintable()");
  PyObject *type = Eval("Unprintable");
  const std::string report = BuildScriptErrorReport(type, unprintable, Py_None, context).Report;
  const std::string expected = "\n\nUnprintable: <unprintable Unprintable object>\n";
  EXPECT_EQ(report.substr(report.size() - expected.size()), expected);
  Py_DECREF(type);
  EXPECT_EQ(TakeErrorText(), "");
  Py_DECREF(unprintable);
  Py_DECREF(error);
}

TEST(SourceLines, FollowTheFirstLineEndOfTheFile) {
  struct Case {
    const char *bytes;
    long line;
    const char *expected; // null: no line
  };
  const Case cases[] = {
      {"a\nb\nc\n", 2, "b"},
      {"a\r\nb\r\nc\r\n", 3, "c"},
      {"a\rb\rc\r", 2, "b"},
      // After the first end, only its convention ends lines.
      {"a\rb\nc\rd\r", 2, "b\nc"},
      {"  indented\n", 1, "  indented"},
      // The last line without an end, a line beyond the last, a line below 1.
      {"a\nb", 2, nullptr},
      {"a\nb\n", 3, nullptr},
      {"a\nb\n", 0, nullptr},
      {"no end at all", 1, nullptr},
  };
  for (const Case &test : cases) {
    const std::optional<std::string_view> line = FindSourceLine(test.bytes, test.line);
    if (test.expected == nullptr) {
      EXPECT_FALSE(line) << test.bytes;
    } else {
      EXPECT_EQ(line.value_or("<none>"), test.expected) << test.bytes;
    }
  }
}

TEST_F(ReportTest, ReadsSourceLinesOfCarriageReturnFilesThroughTheFileSystem) {
  WriteSourceFile("cr.py", "first\rsecond\rlast");
  EXPECT_EQ(ReadSourceLine("ScriptsC:\\RootC\\cr.py", 2).value_or("<none>"), "second");
  EXPECT_FALSE(ReadSourceLine("ScriptsC:\\RootC\\cr.py", 3));
  EXPECT_FALSE(ReadSourceLine("ScriptsC:\\RootC\\missing.py", 1));
  EXPECT_FALSE(ReadSourceLine("not|a:name", 1));
}

TEST_F(ReportTest, PrintingGoesNowhereAndWritesMustBeText) {
  TestSupport::DebugOutputCapture output;
  Run("import printing");
  EXPECT_EQ(EvalText("printing.printed"), "True");
  EXPECT_EQ(output.Text(), "");
  EXPECT_EQ(GetDebugStreamTag(PySys_GetObject("stdout")), kStandardStreamTag);
  EXPECT_EQ(GetDebugStreamTag(PySys_GetObject("__stderr__")), kStandardStreamTag);
  EXPECT_EQ(EvalText("_manager.policeman_error.write('x')"), "None");
  PyObject *warning = Eval("_manager.policeman_warning");
  EXPECT_EQ(GetDebugStreamTag(warning), 0x00D06600u);
  Py_XDECREF(warning);
  EXPECT_EQ(RunFailing("sys.stdout.write(b'\\xff')").substr(0, 10), "TypeError:");
  EXPECT_EQ(RunFailing("sys.stdout.write('\\ud800')").substr(0, 19), "UnicodeEncodeError:");
}

TEST_F(ReportTest, AStdStreamWrapperWritesUtf8AndReportsAFailingStream) {
  std::ostringstream stream;
  PyObject *wrapper = NewStdStreamWrapper(stream);
  ASSERT_NE(wrapper, nullptr);
  Bind("wrapper", wrapper);
  Run("wrapper.write('caf\\u00e9 ')\nwrapper.flush()");
  EXPECT_EQ(stream.str(), "caf\xc3\xa9 ");
  stream.setstate(std::ios::badbit);
  EXPECT_EQ(RunFailing("wrapper.write('x')"), "OSError: ");
  EXPECT_EQ(RunFailing("wrapper.flush()"), "OSError: ");
  Py_DECREF(wrapper);
}

TEST_F(ReportTest, ACallToAMissingModuleIsReportedOnceAndReturns) {
  TestSupport::MessageBoxCapture boxes;
  TestSupport::DebugOutputCapture output;
  CallScriptFunction("no.such.mod.f", 0, nullptr);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(Narrow(boxes.Requests()[0].text), "ModuleNotFoundError: No module named 'no'\n");
  EXPECT_EQ(TakeErrorText(), "");
}

TEST_F(ReportTest, CallsResolveDottedNamesAndPassTheArguments) {
  PyObject *arguments[] = {PyLong_FromLong(3), PyUnicode_FromString("three")};
  CallScriptFunction("calls.record", 2, arguments);
  EXPECT_EQ(EvalText("__import__('calls').received"), "[(3, 'three')]");
  // A missing argument fails the call, which is reported.
  TestSupport::DebugOutputCapture output;
  PyObject *missing[] = {PyLong_FromLong(4), nullptr};
  CallScriptFunction("calls.record", 2, missing);
  EXPECT_EQ(EvalText("__import__('calls').received"), "[(3, 'three')]");
  EXPECT_EQ(output.Count("SystemError"), 1u);
}

} // namespace
} // namespace Qelvane::Python::Test
