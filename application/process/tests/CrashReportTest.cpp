// Exception names and the text of crash reports.
#include "application/process/CrashReport.h"

#include <gtest/gtest.h>

#include <csignal>

#include <string>
#include <vector>

namespace Qelvane {
namespace {

std::string CrashReportTestName(std::uint32_t code, std::uint32_t parameters = 0,
                                std::uintptr_t write = 0, std::uintptr_t address = 0) {
  TExceptionRecord record;
  record.Code = code;
  record.NumberParameters = parameters;
  record.Parameters[0] = write;
  record.Parameters[1] = address;
  char name[kExceptionNameSize];
  return GetExceptionName(record, name);
}

TEST(CrashReport, ExceptionNamesByCode) {
  const struct {
    std::uint32_t Code;
    const char *Name;
  } names[] = {
      {0x80000001, "GUARD_PAGE"},
      {0x80000002, "DATATYPE_MISALIGNMENT"},
      {0x80000003, "BREAKPOINT"},
      {0x80000004, "SINGLE_STEP"},
      {0xC0000005, "ACCESS VIOLATION"},
      {0xC0000006, "IN_PAGE_ERROR"},
      {0xC0000008, "INVALID_HANDLE"},
      {0xC000001D, "ILLEGAL_INSTRUCTION"},
      {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
      {0xC0000026, "INVALID_DISPOSITION"},
      {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
      {0xC000008D, "FLT_DENORMAL_OPERAND"},
      {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
      {0xC000008F, "FLT_INEXACT_RESULT"},
      {0xC0000090, "FLT_INVALID_OPERATION"},
      {0xC0000091, "FLT_OVERFLOW"},
      {0xC0000092, "FLT_STACK_CHECK"},
      {0xC0000093, "FLT_UNDERFLOW"},
      {0xC0000094, "INT_DIVIDE_BY_ZERO"},
      {0xC0000095, "INT_OVERFLOW"},
      {0xC0000096, "PRIV_INSTRUCTION"},
      {0xC00000FD, "STACK_OVERFLOW"},
      {0xE06D7363, "UNKNOWN_EXCEPTION (Probably C++)"},
      {0x40000015, "UNKNOWN_EXCEPTION (Probably C++)"},
      {0, "UNKNOWN_EXCEPTION (Probably C++)"},
  };
  for (const auto &entry : names) {
    EXPECT_EQ(CrashReportTestName(entry.Code), entry.Name) << std::hex << entry.Code;
  }
  EXPECT_EQ(CrashReportTestName(0xC0000005, 2, 1, 0x1234),
            "ACCESS VIOLATION (Writing 0x0000000000001234)");
  EXPECT_EQ(CrashReportTestName(0xC0000005, 2, 0, 0xFFFFFFFFFFFFFFF0ull),
            "ACCESS VIOLATION (Reading 0xfffffffffffffff0)");
  // Only a record of exactly two parameters names the access.
  EXPECT_EQ(CrashReportTestName(0xC0000005, 1, 1, 0x1234), "ACCESS VIOLATION");
}

TEST(CrashReport, FaultKindsGiveTheirCodes) {
  using Platform::FaultKind;
  const struct {
    FaultKind Kind;
    int Signal;
    std::uint32_t Code;
  } kinds[] = {
      {FaultKind::StackOverflow, 11, 0xC00000FD},
      {FaultKind::DatatypeMisalignment, 7, 0x80000002},
      {FaultKind::Breakpoint, 5, 0x80000003},
      {FaultKind::IllegalInstruction, 4, 0xC000001D},
      {FaultKind::PrivilegedInstruction, 4, 0xC0000096},
      {FaultKind::IntDivideByZero, 8, 0xC0000094},
      {FaultKind::IntOverflow, 8, 0xC0000095},
      {FaultKind::FltDivideByZero, 8, 0xC000008E},
      {FaultKind::FltOverflow, 8, 0xC0000091},
      {FaultKind::FltUnderflow, 8, 0xC0000093},
      {FaultKind::FltInexactResult, 8, 0xC000008F},
      {FaultKind::FltInvalidOperation, 8, 0xC0000090},
      {FaultKind::Other, 0, 0xE06D7363},
  };
  for (const auto &entry : kinds) {
    Platform::FaultRecord fault;
    fault.kind = entry.Kind;
    fault.signal = entry.Signal;
    EXPECT_EQ(ExceptionRecordOfFault(fault).Code, entry.Code);
  }
  Platform::FaultRecord violation;
  violation.kind = FaultKind::AccessViolation;
  violation.writeAccess = true;
  violation.address = reinterpret_cast<const void *>(0x40);
  const TExceptionRecord record = ExceptionRecordOfFault(violation);
  EXPECT_EQ(record.Code, 0xC0000005u);
  EXPECT_EQ(record.NumberParameters, 2u);
  EXPECT_EQ(record.Parameters[0], 1u);
  EXPECT_EQ(record.Parameters[1], 0x40u);

  // A sent signal names its signal and its sender, whatever address the signal's record holds.
  Platform::FaultRecord sent;
  sent.kind = FaultKind::SentByProcess;
  sent.signal = SIGFPE;
  sent.senderProcess = 4321;
  char name[kExceptionNameSize];
  EXPECT_STREQ(GetExceptionName(ExceptionRecordOfFault(sent), name),
               "SIGNAL SENT BY A PROCESS (SIGFPE from process 4321)");
  sent.signal = 40;
  EXPECT_STREQ(GetExceptionName(ExceptionRecordOfFault(sent), name),
               "SIGNAL SENT BY A PROCESS (signal 40 from process 4321)");
}

void CrashReportTestLookUp(const void *address, const char *&name, const char *&file, int &line) {
  name = "Function";
  file = "File.cpp";
  line = static_cast<int>(reinterpret_cast<std::uintptr_t>(address));
}

std::size_t CrashReportTestCount(const std::string &text, const std::string &fragment) {
  std::size_t count = 0;
  for (std::size_t at = text.find(fragment); at != std::string::npos;
       at = text.find(fragment, at + 1)) {
    ++count;
  }
  return count;
}

TEST(CrashReport, ReportTextStackLinesTimeAndDump) {
  std::vector<void *> frames;
  for (std::uintptr_t i = 0; i < 41; ++i) {
    frames.push_back(reinterpret_cast<void *>(100 + i));
  }
  TCrashReportInput input;
  input.ExceptionName = "INT_DIVIDE_BY_ZERO";
  input.Frames = frames.data();
  input.Time = Platform::LocalTime{2026, 3, 0, 7, 9, 5, 0, 0};
  static TCrashReport report;

  // 39 frames: every one printed, no "and so on"; the first is an instruction (looked up one
  // byte on).
  input.FrameCount = 39;
  BuildCrashReport(input, &CrashReportTestLookUp, report);
  std::string text = report.Report;
  EXPECT_EQ(text.rfind("Version  : Final\nINT_DIVIDE_BY_ZERO\n\nFunction File.cpp(101)\n"
                       "Function File.cpp(101)\n",
                       0),
            0u);
  EXPECT_EQ(CrashReportTestCount(text, "Function File.cpp("), 39u);
  EXPECT_EQ(text.find("...and so on"), std::string::npos);
  EXPECT_NE(text.find("\nOccurred the 07/03/2026 (dd/mm/yyyy) at 09:05\n"), std::string::npos);
  EXPECT_EQ(text.find("Core dumped"), std::string::npos);

  // 41 frames: exactly 40 lines, then "...and so on"; a dump path gives its line.
  input.FrameCount = 41;
  input.DumpPath = "/tmp/000000_Kordane Final_1f.dmp";
  input.OfferMail = true;
  BuildCrashReport(input, &CrashReportTestLookUp, report);
  text = report.Report;
  EXPECT_EQ(CrashReportTestCount(text, "Function File.cpp("), 40u);
  EXPECT_NE(text.find("Function File.cpp(139)\n...and so on\n\nOccurred the "), std::string::npos);
  EXPECT_NE(text.find("\nCore dumped in /tmp/000000_Kordane Final_1f.dmp for post-mortem "
                      "analysis.\n"),
            std::string::npos);
  const std::string box = report.BoxText;
  EXPECT_EQ(box, text + "\nThe call stack was copied to the clipboard.\n\nPress OK to report the "
                        "dump by mail, CANCEL to quit.\n");
  input.OfferMail = false;
  BuildCrashReport(input, &CrashReportTestLookUp, report);
  EXPECT_EQ(std::string(report.BoxText), text + "\nThe call stack was copied to the clipboard.\n");
}

TEST(CrashReport, UnknownSymbolsAndOverlongReportsStayBounded) {
  std::vector<void *> frames(40, nullptr);
  TCrashReportInput input;
  std::string longName(20000, 'N');
  input.ExceptionName = longName.c_str();
  input.Frames = frames.data();
  input.FrameCount = 2;
  static TCrashReport report;
  BuildCrashReport(input, nullptr, report);
  EXPECT_EQ(std::string(report.Report).size(), kCrashReportSize - 1);
  EXPECT_LT(std::string(report.BoxText).size(), kCrashBoxTextSize);

  input.ExceptionName = "X";
  BuildCrashReport(input, nullptr, report);
  EXPECT_NE(std::string(report.Report).find("X\n\n (0)\n (0)\n"), std::string::npos);
}

} // namespace
} // namespace Qelvane
