#include "python/SourceLineReader.h"

#include "core/files/FileSystemComponent.h"
#include "core/files/VirtualFileSystem.h"

namespace Qelvane::Python {

namespace {

// The line end conventions a source file may use.
enum class ELineEnd { LineFeed, CarriageReturnLineFeed, CarriageReturn };

std::optional<ELineEnd> FindConvention(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      return ELineEnd::LineFeed;
    }
    if (bytes[i] == '\r') {
      return i + 1 < bytes.size() && bytes[i + 1] == '\n' ? ELineEnd::CarriageReturnLineFeed
                                                          : ELineEnd::CarriageReturn;
    }
  }
  return std::nullopt;
}

} // namespace

std::optional<std::string_view> FindSourceLine(std::string_view bytes, long line) {
  const std::optional<ELineEnd> convention = FindConvention(bytes);
  if (line < 1 || !convention) {
    return std::nullopt;
  }
  const std::string_view marker = *convention == ELineEnd::LineFeed                 ? "\n"
                                  : *convention == ELineEnd::CarriageReturnLineFeed ? "\r\n"
                                                                                    : "\r";
  std::size_t start = 0;
  for (long current = 1;; ++current) {
    const std::size_t end = bytes.find(marker, start);
    if (end == std::string_view::npos) {
      return std::nullopt;
    }
    if (current == line) {
      return bytes.substr(start, end - start);
    }
    start = end + marker.size();
  }
}

std::optional<std::string> ReadSourceLine(const char *fileName, long line) {
  TVirtualFileSystem *files = TVirtualFileSystem::GetInstance();
  if (files == nullptr || fileName == nullptr) {
    return std::nullopt;
  }
  try {
    const refptr<TAbstractMemoryStream> stream =
        files->OpenStream(TFileName(fileName), FileOpenRead | FileOpenTolerant);
    if (!stream || stream->GetData() == nullptr) {
      return std::nullopt;
    }
    const std::string_view bytes(static_cast<const char *>(stream->GetData()), stream->GetSize());
    if (const std::optional<std::string_view> text = FindSourceLine(bytes, line)) {
      return std::string(*text);
    }
  } catch (const std::exception &) {
    // A name the file system refuses has no source to show.
  }
  return std::nullopt;
}

} // namespace Qelvane::Python
