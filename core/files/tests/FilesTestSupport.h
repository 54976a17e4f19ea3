// Shared set-up of the file tests: the core services (names, tokens, pools) started once for the
// binary, a virtual file system per test, captured message boxes, and text helpers.
#pragma once

#include "core/files/VirtualFileSystem.h"
#include "core/runtime/CoreStartup.h"
#include "core/runtime/QelString.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Qelvane::FilesTest {

// The box's text as UTF-8.
inline std::string Utf8(const std::u16string &text) {
  return WideStringToString(TQelString<char16_t>(text.c_str())).ToStdString();
}

// The texts of the boxes shown so far, one per line.
inline std::string BoxTexts(const TestSupport::MessageBoxCapture &boxes) {
  std::string texts;
  for (const auto &request : boxes.Requests()) {
    texts += Utf8(request.caption) + " | " + Utf8(request.text) + "\n";
  }
  return texts;
}

// A test with the core started, a temporary folder and captured boxes.
class FilesTest : public ::testing::Test {
protected:
  // Starts the core and registers the aliases the tests spell, as the program's start-up
  // registers its own before any name is read.
  static void SetUpTestSuite() {
    QelCoreStartup();
    TMountAliasToken("Data");
  }

  TestSupport::TemporaryFolder temporary_;
  TestSupport::MessageBoxCapture boxes_;
};

// The same with a fresh virtual file system.
class FileSystemTest : public FilesTest {
protected:
  void SetUp() override { fileSystem_ = std::make_unique<TVirtualFileSystem>(); }
  void TearDown() override { fileSystem_.reset(); }

  TVirtualFileSystem &Vfs() { return *fileSystem_; }

  std::unique_ptr<TVirtualFileSystem> fileSystem_;
};

} // namespace Qelvane::FilesTest
