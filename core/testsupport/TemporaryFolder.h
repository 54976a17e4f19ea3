// A fresh folder for one test, removed with everything in it when the test ends, so tests that
// write files never see each other's leftovers and leave nothing behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace Qelvane::TestSupport {

class TemporaryFolder {
public:
  // Creates a uniquely named folder in the system's temporary folder (fails the test when it
  // cannot).
  TemporaryFolder();
  // Removes the folder and its content.
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder &) = delete;
  TemporaryFolder &operator=(const TemporaryFolder &) = delete;

  // Absolute path of the folder, without a final separator.
  const std::string &Path() const { return path_; }
  // Path of an entry inside the folder ("a/b.txt" -> "<folder>/a/b.txt").
  std::string PathOf(std::string_view relative) const;
  // Writes a file inside the folder, creating its parent folders; false on failure.
  bool WriteFile(std::string_view relative, std::string_view content) const;
  // Reads a whole file inside the folder; empty when it cannot be read.
  std::string ReadFile(std::string_view relative) const;

private:
  std::string path_;
};

// Fixture giving each test its own temporary folder.
class TemporaryFolderTest : public ::testing::Test {
protected:
  TemporaryFolder temporary_;
};

} // namespace Qelvane::TestSupport
