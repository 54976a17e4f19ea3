#include "core/files/VirtualFileSystem.h"

#include "core/platform/System.h"
#include "core/runtime/FileName.h"
#include "core/runtime/OnceInit.h"
#include "core/runtime/ProjectType.h"

#include <atomic>

namespace Qelvane {

namespace {

// One alias interned once, on first use from any thread.
class TAliasOnce {
public:
  explicit constexpr TAliasOnce(const char *(*name)()) : Name(name) {}
  TMountAliasToken Get() {
    if (!State.IsDone()) {
      State.Run([this] { Index.store(TMountAliasToken(Name()).GetIndex()); });
    }
    return TMountAliasToken::FromIndex(Index.load(std::memory_order_acquire));
  }

private:
  const char *(*Name)();
  TOnceState State;
  std::atomic<TMountAliasToken::TIndex> Index{0};
};

TAliasOnce ProgDirAlias([] { return "ProgDir"; });
TAliasOnce DataDirAlias([] { return "DataDir"; });
TAliasOnce GameDataAlias([] { return Qelvane::GetGameDataAlias(); });
TAliasOnce LogsAlias([] { return "logs"; });
TAliasOnce PlovarAlias([] { return "Plovar"; });
TAliasOnce ZZAlias([] { return "ZZ"; });
TAliasOnce TempAlias([] { return "Temp"; });

// The maker's data folder beside the program's, where developers keep working data.
constexpr const char *kDeveloperDataFolder = "QelvaneData";

// The ZZ folder's revision component.
constexpr const char *kZZRevisionFolder = "26";

TFileName UnderAliasWhenNone(const TFileName &name, TMountAliasToken alias) {
  return name.GetAlias().GetIndex() != 0 ? name : name.WithAlias(alias);
}

} // namespace

TMountAliasToken TVirtualFileSystem::GetProgDirAlias() {
  return ProgDirAlias.Get();
}
TMountAliasToken TVirtualFileSystem::GetDataDirAlias() {
  return DataDirAlias.Get();
}
TMountAliasToken TVirtualFileSystem::GetGameDataAlias() {
  return GameDataAlias.Get();
}
TMountAliasToken TVirtualFileSystem::GetLogsAlias() {
  return LogsAlias.Get();
}
TMountAliasToken TVirtualFileSystem::GetPlovarAlias() {
  return PlovarAlias.Get();
}
TMountAliasToken TVirtualFileSystem::GetZZAlias() {
  return ZZAlias.Get();
}
TMountAliasToken TVirtualFileSystem::GetTempAlias() {
  return TempAlias.Get();
}

TQelString<char> TVirtualFileSystem::GetProgramDirectoryOf(const TQelString<char> &executablePath) {
  const int backslash = executablePath.ReverseFind('\\');
  const int slash = executablePath.ReverseFind('/');
  const int last = backslash > slash ? backslash : slash;
  if (last < 0) {
    return executablePath;
  }
  return executablePath.Left(static_cast<std::size_t>(last) + 1);
}

TQelString<char> TVirtualFileSystem::GetProgramDirectory() {
  return GetProgramDirectoryOf(TQelString<char>(Platform::ExecutablePath()));
}

TQelString<char> TVirtualFileSystem::GetLogsDirectory() {
  return GetProgramDirectory() + "\\Logs";
}

TQelString<char> TVirtualFileSystem::GetZZDirectory() {
  return GetProgramDirectory() + "..\\..\\Gen\\ZZ\\" + kZZRevisionFolder + "\\" +
         GetProjectNameUpper();
}

TQelString<char> TVirtualFileSystem::GetTempDirectory() {
  const std::string folder = Platform::TemporaryFolder();
  if (folder.empty()) {
    return GetProgramDirectory() + "..\\..\\Gen\\Temp";
  }
  return TQelString<char>(folder);
}

TQelString<char> TVirtualFileSystem::GetDeveloperDataDirectory() {
  return GetProgramDirectory() + "..\\" + kDeveloperDataFolder + "\\Sorvask\\";
}

TFileName TVirtualFileSystem::MakeDataDirName(const TFileName &name) {
  return UnderAliasWhenNone(name, GetDataDirAlias());
}

TFileName TVirtualFileSystem::MakeGameDataName(const TFileName &name) {
  return UnderAliasWhenNone(name, GetGameDataAlias());
}

} // namespace Qelvane
