#include "core/files/DataPackIndex.h"
#include "core/files/tests/FilesTestSupport.h"
#include "core/runtime/FileName.h"
#include "core/testsupport/DataPackWriter.h"

#include <string>
#include <vector>

namespace Qelvane::FilesTest {
namespace {

using TestSupport::DataPackWriter;
using DataPackIndexTest = FilesTest;

// One node: child and next words, the payload (leaves), the name segment and its padding.
std::string Node(std::int32_t child, std::int32_t next, const std::string &payload,
                 const std::string &name) {
  std::string bytes(8, '\0');
  DataPackWriter::Put32(bytes, 0, static_cast<std::uint32_t>(child));
  DataPackWriter::Put32(bytes, 4, static_cast<std::uint32_t>(next));
  bytes += payload + name;
  bytes.push_back('\0');
  if (bytes.size() % 2 != 0) {
    bytes.push_back('\0');
  }
  return bytes;
}

// "Dir" (an inner node) whose children are a leaf with an empty name (the file "Dir") and a leaf
// "\File" (the file "Dir\File").
std::string DirectoryExample() {
  const std::string dir = Node(12, 0, "", "Dir");
  const std::string self = Node(0, 18, std::string(9, 'A'), "");
  const std::string file = Node(0, 0, std::string(9, 'B'), "\\File");
  return dir + self + file;
}

const unsigned char *Bytes(const std::string &block) {
  return reinterpret_cast<const unsigned char *>(block.data());
}

std::vector<std::string> Enumerate(const unsigned char *node, const std::string &collected) {
  std::vector<std::string> names;
  DataPackIndexEnumerate(
      node, collected, kDataPackEntrySize,
      [](const TFileName &name, const unsigned char *, void *context) {
        static_cast<std::vector<std::string> *>(context)->push_back(
            name.GetPathString().ToStdString());
        return true;
      },
      &names);
  return names;
}

TEST_F(DataPackIndexTest, FindsFilesAndPrefixesIgnoringCase) {
  const std::string block = DirectoryExample();
  const unsigned char *root = Bytes(block);
  ASSERT_TRUE(DataPackIndexValidate(root, static_cast<std::uint32_t>(block.size()), 9));
  const unsigned char *self = DataPackIndexFindFile(root, "Dir", 9);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self[0], 'A') << "the empty-named leaf stands for its parent";
  const unsigned char *file = DataPackIndexFindFile(root, "dir\\file", 9);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(DataPackIndexFindFile(root, "Di", 9), nullptr) << "a query ending inside a name";
  EXPECT_EQ(DataPackIndexFindFile(root, "Dir\\File\\x", 9), nullptr);
  EXPECT_EQ(DataPackIndexFindFile(root, "Dir\\Fil", 9), nullptr);
  EXPECT_EQ(DataPackIndexFindFile(root, "", 9), nullptr);

  std::string collected = "stale";
  EXPECT_EQ(DataPackIndexFindPrefix(root, "Di", collected, 9), root);
  EXPECT_EQ(collected, "");
  const unsigned char *inside = DataPackIndexFindPrefix(root, "DIR\\", collected, 9);
  EXPECT_EQ(inside, root + 30) << "the leaf in whose name the prefix ends";
  EXPECT_EQ(collected, "Dir");
  EXPECT_EQ(DataPackIndexFindPrefix(root, "Dir\\File", collected, 9), root + 30)
      << "ending exactly at the end of a name";
  EXPECT_EQ(DataPackIndexFindPrefix(root, "Dox", collected, 9), nullptr);

  EXPECT_EQ(Enumerate(root, ""), (std::vector<std::string>{"Dir", "Dir\\File"}));
  EXPECT_EQ(Enumerate(inside, "Dir"), (std::vector<std::string>{"Dir\\File"}));
  int visits = 0;
  EXPECT_FALSE(DataPackIndexEnumerate(
      root, "", 9,
      [](const TFileName &, const unsigned char *, void *context) {
        ++*static_cast<int *>(context);
        return false;
      },
      &visits));
  EXPECT_EQ(visits, 1) << "a visitor answering false stops the walk";
}

TEST_F(DataPackIndexTest, WriterTreesFindEveryName) {
  const std::vector<std::string> names = {"Maps\\Alpha.ndf",
                                          "Maps\\Alphabet.ndf",
                                          "Maps\\Sub\\c.tgv",
                                          "Maps",
                                          "Units\\Tank.ndf",
                                          "Units\\Truck.ndf",
                                          "a",
                                          "ab",
                                          "abc",
                                          "Maps\\Sub"};
  for (bool namesBefore : {false, true}) {
    DataPackWriter writer;
    writer.SetNamesBeforeLeaves(namesBefore);
    for (const std::string &name : names) {
      writer.AddFile(name, name);
    }
    const std::string block = writer.BuildIndex();
    const unsigned char *root = Bytes(block);
    ASSERT_TRUE(DataPackIndexValidate(root, static_cast<std::uint32_t>(block.size()), 9));
    std::uint32_t expectedOffset = 0;
    for (const std::string &name : names) {
      std::string upper = name;
      for (char &c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      const unsigned char *payload = DataPackIndexFindFile(root, upper.c_str(), 9);
      ASSERT_NE(payload, nullptr) << name << (namesBefore ? " (names before leaves)" : "");
      EXPECT_EQ(DataPackWriter::Get32(std::string(reinterpret_cast<const char *>(payload), 8), 0),
                expectedOffset);
      expectedOffset += static_cast<std::uint32_t>(name.size());
    }
    EXPECT_EQ(Enumerate(root, "").size(), names.size());
  }
}

TEST_F(DataPackIndexTest, ValidationRefusesBlocksThatWouldMisleadAWalk) {
  const std::string good = DirectoryExample();
  struct Case {
    const char *what;
    std::string block;
  };
  std::vector<Case> cases;
  std::string childOutside = good;
  DataPackWriter::Put32(childOutside, 0, 4000);
  cases.push_back({"a child offset outside the block", childOutside});
  std::string backwards = good;
  DataPackWriter::Put32(backwards, 30 + 4, static_cast<std::uint32_t>(-18));
  cases.push_back({"a backward next", backwards});
  std::string sharedNode = good;
  DataPackWriter::Put32(sharedNode, 4, 30);
  cases.push_back({"a node reached twice", sharedNode});
  std::string nameBefore = good;
  DataPackWriter::Put32(nameBefore, 12, static_cast<std::uint32_t>(-40));
  cases.push_back({"a name before the block", nameBefore});
  std::string unterminated = good;
  unterminated.resize(good.size() - 2);
  cases.push_back({"a name running past the end", unterminated});
  cases.push_back({"a header cut short", good.substr(0, 6)});
  std::string payloadOutside = Node(0, 0, "", "");
  payloadOutside.resize(10);
  cases.push_back({"a payload past the end", payloadOutside});
  for (const Case &c : cases) {
    EXPECT_FALSE(
        DataPackIndexValidate(Bytes(c.block), static_cast<std::uint32_t>(c.block.size()), 9))
        << c.what;
  }
  int checked = 0;
  EXPECT_TRUE(DataPackIndexValidate(
      Bytes(good), static_cast<std::uint32_t>(good.size()), 9,
      [](const unsigned char *, void *context) { return ++*static_cast<int *>(context) < 5; },
      &checked));
  EXPECT_EQ(checked, 2) << "every leaf's payload is checked";
}

} // namespace
} // namespace Qelvane::FilesTest
