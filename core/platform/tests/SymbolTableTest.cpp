#include "core/platform/StackTrace.h"
#include "core/platform/Thread.h"

#include <gtest/gtest.h>

#include <string>

namespace Qelvane::Platform {
namespace {

// The stack engine workers run on (the command-buffer evaluators').
constexpr std::size_t kWorkerStackSize = 0x20000;

struct SymbolLookupOnWorker {
  std::string Name;
  std::string File;
  int Line = 0;
  bool FoundName = false;
  bool FoundLine = false;
};

__attribute__((noinline)) void *ReturnAddressHere() {
  return __builtin_return_address(0);
}

std::uint32_t LookUpOnWorker(void *parameter) {
  auto &lookup = *static_cast<SymbolLookupOnWorker *>(parameter);
  // A fresh table parses the line tables anew: the first look-up is the deep one.
  SymbolTable table;
  void *const address = ReturnAddressHere();
  lookup.FoundName = table.FindName(address, lookup.Name);
  lookup.FoundLine = table.FindLine(address, lookup.File, lookup.Line);
  return 0;
}

TEST(SymbolTable, FirstLookUpOnASmallWorkerStackFindsTheCallSite) {
  SymbolLookupOnWorker lookup;
  Thread worker;
  ASSERT_EQ(worker.Create(&LookUpOnWorker, &lookup, kWorkerStackSize), 0);
  worker.Start();
  ASSERT_TRUE(worker.Join());
  ASSERT_TRUE(lookup.FoundName);
  EXPECT_NE(lookup.Name.find("LookUpOnWorker"), std::string::npos) << lookup.Name;
  ASSERT_TRUE(lookup.FoundLine);
  EXPECT_NE(lookup.File.find("SymbolTableTest.cpp"), std::string::npos) << lookup.File;
  EXPECT_GT(lookup.Line, 0);
}

} // namespace
} // namespace Qelvane::Platform
