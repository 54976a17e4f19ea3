#include "core/files/FileExceptions.h"
#include "core/files/FileMemoryStream.h"
#include "core/files/MemoryStream.h"
#include "core/files/MemoryView.h"
#include "core/files/NativeFileStream.h"
#include "core/files/tests/FilesTestSupport.h"
#include "core/testsupport/DebugOutputCapture.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace Qelvane::FilesTest {
namespace {

using StreamTest = FilesTest;

std::string Description(const TStream &stream) {
  TQelString<char> text;
  stream.GetDescription(text);
  return text.ToStdString();
}

void Fill(TMemoryStream &stream, const char *text) {
  stream.SetPosition(0);
  stream.Write(text, static_cast<std::uint32_t>(std::strlen(text)));
  stream.SetPosition(0);
}

TEST_F(StreamTest, MemoryStreamGrowsByHalfAndShrinksBelowHalf) {
  refptr<TMemoryStream> stream(new TMemoryStream(10));
  EXPECT_EQ(stream->GetSize(), 10u);
  EXPECT_EQ(stream->GetCapacity(), 10u);
  stream->SetPosition(10);
  stream->Write("x", 1);
  EXPECT_EQ(stream->GetSize(), 11u);
  EXPECT_EQ(stream->GetCapacity(), 15u) << "growth by half again";
  const std::string twenty(20, 'y');
  stream->Write(twenty.data(), 20);
  EXPECT_EQ(stream->GetSize(), 31u);
  EXPECT_EQ(stream->GetCapacity(), 31u) << "exactly what is needed when that is more";

  refptr<TMemoryStream> big(new TMemoryStream(100));
  for (std::uint32_t i = 0; i < 100; ++i) {
    static_cast<unsigned char *>(big->GetData())[i] = static_cast<unsigned char>(i);
  }
  big->SetPosition(70);
  big->SetSize(60);
  EXPECT_EQ(big->GetCapacity(), 100u) << "60 is not under half of 100";
  big->SetSize(49);
  EXPECT_EQ(big->GetCapacity(), 49u);
  EXPECT_EQ(static_cast<unsigned char *>(big->GetData())[48], 48) << "first bytes kept";
  EXPECT_EQ(big->GetPosition(), 70u) << "the position never moves with the size";
  big->SetSize(0);
  EXPECT_EQ(big->GetData(), nullptr);
  EXPECT_EQ(big->GetCapacity(), 0u);
}

TEST_F(StreamTest, BoundedReadsAndSeeksOfMemoryStreams) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  Fill(*stream, "0123456789");
  char buffer[16] = {};
  int status = -1;
  stream->SetPosition(6);
  EXPECT_EQ(stream->ReadWithStatus(buffer, 8, status), 4u);
  EXPECT_EQ(status, StreamReadShort);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(stream->GetPosition(), 10u);
  EXPECT_EQ(stream->ReadWithStatus(buffer, 8, status), 0u);
  EXPECT_EQ(status, StreamReadShort);
  EXPECT_EQ(stream->ReadWithStatus(buffer, 0, status), 0u);
  EXPECT_EQ(status, StreamReadComplete);

  // A position beyond the size reads nothing instead of a wrapped-around count.
  stream->SetPosition(25);
  EXPECT_EQ(stream->ReadWithStatus(buffer, 4, status), 0u);
  EXPECT_EQ(status, StreamReadShort);
  EXPECT_EQ(stream->GetPosition(), 25u);

  EXPECT_EQ(stream->Seek(3, SeekFromEnd), 7u) << "counts back from the end";
  EXPECT_EQ(stream->Seek(static_cast<std::uint32_t>(-2), SeekFromCurrent), 5u);
  EXPECT_EQ(stream->Seek(4, 17), 9u) << "any other origin is relative";
  EXPECT_EQ(stream->Seek(1, SeekFromStart), 1u);
  stream->Read(buffer, 3);
  EXPECT_EQ(std::string(buffer, 3), "123");
  EXPECT_EQ(Description(*stream), "");
  stream->SetDescription("saved game");
  EXPECT_EQ(Description(*stream), "saved game");
}

TEST_F(StreamTest, SharedStreamsAndViewsBorrowTheirBytes) {
  char memory[] = "abcdefgh";
  refptr<TSharedMemoryStream> shared(new TSharedMemoryStream(memory, 8));
  shared->SetPosition(2);
  shared->Write("XY", 2);
  EXPECT_STREQ(memory, "abXYefgh");
  shared->SetSize(100);
  EXPECT_EQ(shared->GetSize(), 8u) << "borrowed memory never changes size";
  EXPECT_EQ(Description(*shared), "no info");
  EXPECT_EQ(refptr<TSharedMemoryStream>(new TSharedMemoryStream())->GetData(), nullptr);

  refptr<TMemoryStream> owner(new TMemoryStream());
  Fill(*owner, "0123456789");
  {
    refptr<TMemoryView> view = owner->CreateView(3, 4);
    EXPECT_EQ(owner->GetLiveViewCount(), 1u);
    char buffer[8] = {};
    int status = -1;
    EXPECT_EQ(view->ReadWithStatus(buffer, 8, status), 4u);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    EXPECT_EQ(Description(*view), "no info");
    EXPECT_EQ(&view->GetViewedProvider(), owner.Get());

    refptr<TMemoryViewProvider> provider = owner->GetView(0, 2);
    EXPECT_EQ(owner->GetLiveViewCount(), 2u);
    EXPECT_EQ(provider->GetProviderSize(), 2u);
    EXPECT_EQ(provider->GetProviderKind(), kMemoryBackedProviderKind);
    EXPECT_EQ(owner->CreateWholeView()->GetSize(), 10u);
  }
  EXPECT_EQ(owner->GetLiveViewCount(), 0u) << "each view left when it died";

  char copy[3] = {};
  owner->ReadAt(copy, 7, 3);
  EXPECT_EQ(std::string(copy, 3), "789");
  EXPECT_EQ(owner->GetPosition(), 0u) << "ReadAt leaves the position alone";
  owner->EnsureSize(8, 4);
  EXPECT_EQ(owner->GetSize(), 12u);
  owner->EnsureSize(0, 5);
  EXPECT_EQ(owner->GetSize(), 12u) << "never shrinks";
}

TEST_F(StreamTest, ProviderMakerKeepsTheSetOfItsLiveProviders) {
  struct Maker : TAbstractMemoryViewProviderMaker {
    refptr<TMemoryViewProvider> CreateProvider(std::uint64_t size, std::uint64_t, std::uint64_t,
                                               std::uint64_t) override {
      return refptr<TMemoryViewProvider>(new TMemoryStream(static_cast<std::uint32_t>(size)));
    }
  };
  refptr<Maker> maker(new Maker());
  refptr<TMemoryViewProvider> first = maker->MakeProvider(4, 0, 0, 0);
  refptr<TMemoryViewProvider> second = maker->MakeProvider(8, 0, 0, 0);
  EXPECT_EQ(maker->GetProviderCount(), 2u);
  EXPECT_EQ(first->GetMaker(), maker.Get());
  EXPECT_EQ(second->GetProviderSize(), 8u);
  first = nullptr;
  EXPECT_EQ(maker->GetProviderCount(), 1u);
  maker = nullptr;
  EXPECT_EQ(second->GetMaker(), nullptr) << "a provider outliving its maker loses the link";
}

class NativeStreamTest : public FilesTest {
protected:
  refptr<TNativeFileStream> Open(const std::string &relative, std::uint32_t flags) {
    Platform::File file;
    EXPECT_EQ(file.Open(temporary_.PathOf(relative), flags), 0);
    return refptr<TNativeFileStream>(new TNativeFileStream(
        std::move(file), TFileName("Data:natdir/natfile.bin"), 1, temporary_.PathOf(relative)));
  }
};

TEST_F(NativeStreamTest, SeeksAreRefusedBeyondTheSize) {
  ASSERT_TRUE(temporary_.WriteFile("f.bin", std::string(100, 'a')));
  refptr<TNativeFileStream> stream = Open("f.bin", Platform::kOpenRead);
  EXPECT_EQ(stream->GetSize(), 100u);
  EXPECT_EQ(stream->GetSize64(), 100u);
  EXPECT_EQ(stream->SetPosition(50), 50u);
  EXPECT_EQ(stream->Seek(60, SeekFromCurrent), 0u) << "past the end";
  EXPECT_EQ(stream->GetPosition(), 50u);
  EXPECT_EQ(stream->Seek(static_cast<std::uint32_t>(-10), SeekFromCurrent), 0u)
      << "relative moves never go backwards";
  EXPECT_EQ(stream->Seek(100, SeekFromStart), 100u);
  EXPECT_EQ(stream->Seek(101, SeekFromStart), 0u);
  EXPECT_EQ(stream->GetPosition(), 100u);
  EXPECT_EQ(stream->Seek(3, SeekFromEnd), 97u);
  EXPECT_EQ(stream->Seek(101, SeekFromEnd), 0u);
  EXPECT_EQ(Description(*stream), "Data:\\natdir\\natfile.bin");
}

TEST_F(NativeStreamTest, ReadStatusesTellShortAndFailedReads) {
  ASSERT_TRUE(temporary_.WriteFile("f.bin", "0123456789"));
  char buffer[16];
  int status = -1;
  refptr<TNativeFileStream> reader = Open("f.bin", Platform::kOpenRead);
  EXPECT_EQ(reader->ReadWithStatus(buffer, 0, status), 0u);
  EXPECT_EQ(status, StreamReadComplete);
  EXPECT_EQ(reader->ReadWithStatus(buffer, 16, status), 10u);
  EXPECT_EQ(status, StreamReadShort);
  EXPECT_EQ(reader->ReadWithStatus(buffer, 4, status), 0u);
  EXPECT_EQ(status, StreamReadShort) << "at the end";

  refptr<TNativeFileStream> writer = Open("f.bin", Platform::kOpenWrite);
  EXPECT_EQ(writer->ReadWithStatus(buffer, 4, status), 0u);
  EXPECT_EQ(status, StreamReadFailed) << "the system refused the read";

  TestSupport::DebugOutputCapture log;
  reader->SetSize(3);
  EXPECT_EQ(reader->GetSize(), 10u) << "a refused size change leaves the file as it was";
  EXPECT_NE(log.Text().find("[TNativeFileStream::SetSize] "), std::string::npos);
  writer->SetSize(4);
  EXPECT_EQ(reader->GetSize(), 4u);
}

TEST_F(NativeStreamTest, OpenedAgainTheStreamHasItsOwnPosition) {
  ASSERT_TRUE(temporary_.WriteFile("f.bin", "0123456789"));
  refptr<TNativeFileStream> first = Open("f.bin", Platform::kOpenRead);
  first->SetPosition(6);
  refptr<TNativeFileStream> second = first->OpenAgainForReading(TFileName("Data:inner.bin"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetPosition(), 0u);
  char byte = 0;
  second->Read(&byte, 1);
  EXPECT_EQ(byte, '0');
  EXPECT_EQ(first->GetPosition(), 6u);
  EXPECT_EQ(Description(*second), "Data:\\inner.bin");
}

TEST_F(NativeStreamTest, FileMemoryStreamWritesBackOnlyWhenOpenedForWriting) {
  ASSERT_TRUE(temporary_.WriteFile("f.bin", "0123456789"));
  int status = -1;
  {
    refptr<TFileMemoryStream> reading(new TFileMemoryStream(TFileName("Data:f.bin"), 1));
    ASSERT_TRUE(reading->AttachSource(Open("f.bin", Platform::kOpenRead), status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reading->GetSize(), 10u);
    EXPECT_EQ(reading->GetPosition(), 0u);
    reading->Write("zz", 2);
  }
  EXPECT_EQ(temporary_.ReadFile("f.bin"), "0123456789") << "read-only: nothing written";
  {
    refptr<TFileMemoryStream> range(new TFileMemoryStream(TFileName("Data:f.bin"), 3, 4, 3));
    ASSERT_TRUE(
        range->AttachSource(Open("f.bin", Platform::kOpenRead | Platform::kOpenWrite), status));
    char buffer[3];
    range->Read(buffer, 3);
    EXPECT_EQ(std::string(buffer, 3), "456");
    range->SetPosition(0);
    range->Write("abc", 3);
    range->Resize(1);
    EXPECT_EQ(range->GetSize(), 3u) << "a file memory stream ignores provider resizes";
  }
  EXPECT_EQ(temporary_.ReadFile("f.bin"), "0123abc789") << "range written at its offset";
  {
    refptr<TFileMemoryStream> whole(new TFileMemoryStream(TFileName("Data:f.bin"), 2));
    ASSERT_TRUE(whole->AttachSource(Open("f.bin", Platform::kOpenWrite), status));
    whole->Write("new", 3);
    EXPECT_EQ(Description(*whole), "Data:\\f.bin");
  }
  EXPECT_EQ(temporary_.ReadFile("f.bin"), "new") << "the whole file takes the content's size";

  // A full disk at the save is not silent: the release logs it.
  TestSupport::DebugOutputCapture log;
  {
    refptr<TFileMemoryStream> full(new TFileMemoryStream(TFileName("Data:f.bin"), 2));
    ASSERT_TRUE(full->AttachSource(Open("f.bin", Platform::kOpenWrite), status));
    full->Write("lost", 4);
    Platform::InjectFileFault(temporary_.PathOf("f.bin"), ENOSPC, 1, Platform::kFaultWrite);
  }
  Platform::ClearFileFaults();
  EXPECT_NE(log.Text().find("TFileMemoryStream: saving Data:\\f.bin failed: The volume is full"),
            std::string::npos)
      << log.Text();

  refptr<TFileMemoryStream> pastEnd(new TFileMemoryStream(TFileName("Data:f.bin"), 1, 2, 10));
  EXPECT_FALSE(pastEnd->AttachSource(Open("f.bin", Platform::kOpenRead), status));
  EXPECT_EQ(status, StreamReadShort);
}

TEST_F(StreamTest, FileExceptionTextsNameTheFileAndTheSystemReason) {
  const TFileName name("Data:excdir/excsub/excfile.ndf");
  const std::string withCode = EFileNotFound(ENOENT, name).what();
  EXPECT_EQ(withCode.rfind("File not found : Data:\\excdir\\excsub\\excfile.ndf: ", 0), 0u)
      << withCode;
  EXPECT_GT(withCode.size(),
            std::string("File not found : Data:\\excdir\\excsub\\excfile.ndf: ").size());
  EXPECT_STREQ(EFileNotFound(0, name).what(),
               "File not found : Data:\\excdir\\excsub\\excfile.ndf");
  EXPECT_STREQ(EFileMappingFailed(0, name).what(),
               "File mapping failed : Data:\\excdir\\excsub\\excfile.ndf");
  EXPECT_EQ(std::string(EVolumeFull(ENOSPC).what()).rfind("The volume is full: ", 0), 0u);
  EXPECT_STREQ(MakeFileException(0, u"Unable to save file : ", name).what(),
               "Unable to save file : Data:\\excdir\\excsub\\excfile.ndf");
  const std::string longPath = "Data:" + std::string(300, 'p');
  EXPECT_EQ(std::string(EFileNotFound(0, TFileName(longPath.c_str())).what()).size(),
            std::string("File not found : Data:\\").size() + 300)
      << "a long name is never cut";
}

} // namespace
} // namespace Qelvane::FilesTest
