// Text written to the narrow stream adapter reaches the byte stream on flush and at the end.
#include "core/runtime/OStringStreamToStream.h"
#include "core/files/MemoryStream.h"
#include "core/files/tests/FilesTestSupport.h"

#include <string>

namespace Qelvane::FilesTest {
namespace {

std::string Contents(TMemoryStream &stream) {
  return std::string(static_cast<const char *>(stream.GetData()), stream.GetSize());
}

TEST_F(FilesTest, OStringStreamToStreamWritesOnFlushAndAtDestruction) {
  refptr<TMemoryStream> target(new TMemoryStream());
  {
    OStringStreamToStream<char> out(target.Get());
    out << "count " << 42;
    EXPECT_EQ(target->GetSize(), 0u) << "text waits in the buffer until a flush";
    out.flush();
    EXPECT_EQ(Contents(*target), "count 42");
    out.flush();
    EXPECT_EQ(Contents(*target), "count 42") << "an empty buffer writes nothing";
    out << ", done";
  }
  EXPECT_EQ(Contents(*target), "count 42, done");
}

} // namespace
} // namespace Qelvane::FilesTest
