// Shared by the two data-pack fuzz targets: the seed packs (made by the test pack writer) and the
// use of an opened pack the way the game uses one, checking what the component promises: every
// listed file that exists has one size everywhere, served ranges follow the range rule, a stream
// and a read handle give the same bytes, and a file's folder lists it.
#pragma once

#include "core/files/AbstractDataPackComponent.h"
#include "core/files/AbstractMemoryStream.h"
#include "core/files/FileListCollector.h"
#include "core/testsupport/DataPackWriter.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Qelvane::Fuzz {

// Packs of the shapes the pack-building tool makes: names after or before their leaves, no
// alignment, a wide alignment, many folders, an empty file and a pack without files.
inline std::vector<std::pair<std::string, std::string>> DataPackSeeds() {
  const std::vector<std::string> names = {
      "Maps",     "Maps\\One.win", "Maps\\Two.ndf",   "Maps\\Sub\\Three.ndf",
      "a\\b.NDF", "Empty.txt",     "Units\\Tank.ndf", "Units\\Truck.ndf"};
  std::vector<std::pair<std::string, std::string>> seeds;
  for (bool namesBefore : {false, true}) {
    TestSupport::DataPackWriter writer;
    writer.SetNamesBeforeLeaves(namesBefore);
    for (const std::string &name : names) {
      writer.AddFile(name, name == "Empty.txt" ? std::string() : "content of " + name);
    }
    seeds.emplace_back(namesBefore ? "names-before" : "names-after", writer.Build());
  }
  TestSupport::DataPackWriter single;
  single.SetAlignment(0);
  single.AddFile("only.bin", std::string(40, 'o'));
  seeds.emplace_back("single-unaligned", single.Build());
  TestSupport::DataPackWriter many;
  many.SetAlignment(512);
  for (int i = 0; i < 24; ++i) {
    many.AddFile("Dir" + std::to_string(i % 4) + "\\File" + std::to_string(i) + ".ndf",
                 std::string(static_cast<std::size_t>(i), 'm'));
  }
  seeds.emplace_back("many-aligned", many.Build());
  seeds.emplace_back("no-files", TestSupport::DataPackWriter().Build());
  return seeds;
}

// Files looked at per input, so that an index of thousands of names stays well under a second.
constexpr std::size_t kDataPackFilesChecked = 32;

// The bytes of the file through a stream from `offset` of `length`, checking the range rule; the
// file's size is `size`.
inline std::string ServedBytes(TAbstractDataPackComponent &pack, const TFileName &name,
                               std::uint32_t size, std::uint32_t offset, std::uint32_t length) {
  int status = FileStatusPrimed;
  refptr<TAbstractMemoryStream> stream =
      pack.OpenStream(TMountAliasToken(), name, FileOpenRead, offset, length, status);
  if (offset > size) {
    QEL_FUZZ_CHECK(!stream && status == FileStatusReadError);
    return std::string();
  }
  QEL_FUZZ_CHECK(stream && status == FileStatusDone);
  const std::uint32_t left = size - offset;
  const std::uint32_t served = length != 0 && length < left ? length : left;
  QEL_FUZZ_CHECK(stream->GetSize() == served);
  std::string bytes(served, '\0');
  int readStatus = 0;
  QEL_FUZZ_CHECK(stream->ReadWithStatus(bytes.data(), served, readStatus) == served);
  return bytes;
}

// Uses an opened pack as the game does and checks its answers.
inline void ExerciseDataPack(TAbstractDataPackComponent &pack) {
  TFileListCollector all{TMountAliasToken()};
  pack.ListDirectory(all, TFileName(), TFileExtension(), true);
  const evector<TFileName> names = all.GetNames();
  std::size_t checked = 0;
  for (const TFileName &name : names) {
    if (++checked > kDataPackFilesChecked) {
      break;
    }
    std::uint32_t size = 0;
    // A stored name that is not in the form names render to (a trailing or doubled '\') is
    // listed as its rendering, which the index does not hold: consistently not found.
    if (!pack.FileExists(name)) {
      QEL_FUZZ_CHECK(!pack.GetFileInfo(name, &size, nullptr));
      int status = FileStatusPrimed;
      QEL_FUZZ_CHECK(!pack.OpenStream(TMountAliasToken(), name, FileOpenRead, 0, 0, status) &&
                     status == FileStatusNotFound);
      continue;
    }
    QEL_FUZZ_CHECK(pack.GetFileInfo(name, &size, nullptr));
    TDataPackEntry entry;
    QEL_FUZZ_CHECK(pack.Lookup(name, entry) && entry.Length == size);

    const std::string whole = ServedBytes(pack, name, size, 0, 0);
    const std::uint32_t half = size / 2;
    QEL_FUZZ_CHECK(ServedBytes(pack, name, size, half, 0) == whole.substr(half));
    QEL_FUZZ_CHECK(ServedBytes(pack, name, size, half, 1) == whole.substr(half, 1));
    QEL_FUZZ_CHECK(ServedBytes(pack, name, size, size, 0).empty());
    if (size != UINT32_MAX) {
      ServedBytes(pack, name, size, size + 1, 0);
    }

    int status = FileStatusPrimed;
    if (std::unique_ptr<TAbstractReadHandle> handle = pack.OpenReadHandle(name, status)) {
      QEL_FUZZ_CHECK(handle->GetLength() == size);
      std::string read(size, '\0');
      QEL_FUZZ_CHECK(handle->Read(read.data(), size, 0) == size);
      QEL_FUZZ_CHECK(read == whole);
      char past = 0;
      QEL_FUZZ_CHECK(handle->Read(&past, 1, size) == 0);
    }

    // The file's folder lists it, and lists nothing the whole listing lacks but a leaf whose
    // stored name is empty: its parent is the root, yet it lies nowhere below the root.
    TFileListCollector folder{TMountAliasToken()};
    pack.ListDirectory(folder, name.GetParent(), TFileExtension(), false);
    const evector<TFileName> inFolder = folder.GetNames();
    QEL_FUZZ_CHECK(std::find(inFolder.begin(), inFolder.end(), name) != inFolder.end());
    for (const TFileName &other : inFolder) {
      QEL_FUZZ_CHECK(other.IsEmpty() ||
                     std::find(names.begin(), names.end(), other) != names.end());
    }
  }
  // Listing by extension gives the files of the whole listing with that extension.
  TFileListCollector ndf{TMountAliasToken()};
  pack.ListDirectory(ndf, TFileName(), TFileExtension("ndf"), true);
  for (const TFileName &name : ndf.GetNames()) {
    QEL_FUZZ_CHECK(name.GetExtension() == TFileExtension("ndf"));
    QEL_FUZZ_CHECK(std::find(names.begin(), names.end(), name) != names.end());
  }
  // Names no pack of the seeds holds, and one of them, are simply not found or found.
  for (const char *path : {"Maps\\One.win", "Missing\\File.ndf", "a"}) {
    const TFileName name = TFileName::FromPath(path);
    std::uint32_t size = 0;
    QEL_FUZZ_CHECK(pack.FileExists(name) == pack.GetFileInfo(name, &size, nullptr));
  }
}

} // namespace Qelvane::Fuzz
