#include "tools/common/ToolFiles.h"

#include "core/platform/Files.h"
#include "core/platform/SystemErrorText.h"

namespace Qelvane::Tools {

namespace {

std::string ToolFileError(const char *what, std::string_view path, int code) {
  std::string text;
  if (!Platform::GetSystemErrorText(code, text)) {
    text = "error " + std::to_string(code);
  }
  return std::string(what) + " " + std::string(path) + ": " + text;
}

} // namespace

bool ReadWholeFile(std::string_view path, std::string &bytes, std::string &error) {
  Platform::File file;
  std::uint64_t size = 0;
  int code = file.Open(path, Platform::kOpenRead);
  if (code == 0) {
    code = file.Size(&size);
  }
  if (code != 0) {
    error = ToolFileError("cannot read", path, code);
    return false;
  }
  bytes.assign(static_cast<std::size_t>(size), '\0');
  std::uint64_t done = 0;
  while (done < size) {
    std::uint64_t read = 0;
    code = file.Read(bytes.data() + done, size - done, &read);
    if (code != 0) {
      error = ToolFileError("cannot read", path, code);
      return false;
    }
    if (read == 0) {
      break;
    }
    done += read;
  }
  bytes.resize(static_cast<std::size_t>(done));
  return true;
}

bool ReplaceFile(std::string_view path, std::string_view bytes, std::string &error) {
  const std::string target(path);
  const std::size_t slash = target.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    const int code = Platform::CreateFolders(target.substr(0, slash));
    if (code != 0) {
      error = ToolFileError("cannot create the folder of", path, code);
      return false;
    }
  }
  const std::string temporary = target + ".partial";
  Platform::File file;
  int code = file.Open(temporary,
                       Platform::kOpenWrite | Platform::kOpenCreate | Platform::kOpenTruncate);
  if (code == 0) {
    code = file.Write(bytes.data(), bytes.size());
  }
  if (code == 0) {
    code = file.Close();
  }
  if (code == 0) {
    code = Platform::RenameEntry(temporary, target);
  }
  if (code != 0) {
    Platform::DeleteFile(temporary);
    error = ToolFileError("cannot write", path, code);
    return false;
  }
  return true;
}

bool ReplaceFileIfDifferent(std::string_view path, std::string_view bytes, std::string &error) {
  std::string current;
  std::string ignored;
  if (Platform::FileExists(path) && ReadWholeFile(path, current, ignored) && current == bytes) {
    return true;
  }
  return ReplaceFile(path, bytes, error);
}

} // namespace Qelvane::Tools
