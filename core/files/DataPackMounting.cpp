#include "core/files/DataPackMounting.h"

#include "core/files/DataPackComponent.h"
#include "core/files/FileSystemComponentUnion.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/FileSystemConstants.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"

#include <pcre.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace Qelvane {

namespace {

// Room for the whole match and its three groups: PCRE takes three ints per substring.
constexpr int kMatchOffsetCount = 12;
// "dat", the extension of the game's data packs, among the common data extensions.
constexpr std::size_t kDataPackExtensionIndex = 10;

struct TNoCaseHash {
  std::uint32_t operator()(const TQelString<char> &text) const {
    return text.GetHashIgnoringCase();
  }
};
struct TNoCaseEqual {
  bool operator()(const TQelString<char> &a, const TQelString<char> &b) const {
    return a.IsSameText(b);
  }
};

using TRevisionList = evector<refptr<TDataPackRevisionFile>>;
using TRevisionTable = TFastHashMap<TQelString<char>, TRevisionList, TNoCaseHash, TNoCaseEqual>;
using TPackTable = TFastHashMap<TQelString<char>, TRevisionTable, TNoCaseHash, TNoCaseEqual>;
using TChain = std::vector<refptr<TDataPackRevisionFile>>; // most recently added first

void ReportError(const char *format, const TStringStreamable *const *parameters, int count,
                 int line) {
  TMessageBoxDescription box;
  box.SourceLine = line;
  box.Icon = MBI_Error;
  box.Buttons = MBB_Ok;
  box.Caption = "Erreur";
  box.Show(format, parameters, count);
}

void ReportName(const char *format, const TQelString<char> &name, int line) {
  const TStringStreamableImpl<TQelString<char>> parameter(name);
  const TStringStreamable *parameters[] = {&parameter};
  ReportError(format, parameters, 1, line);
}

// The text with the characters that PCRE reads as operators escaped.
std::string EscapeForPattern(const std::string &text) {
  std::string escaped;
  for (char c : text) {
    if (std::string_view("\\^$.[]|()?*+{}-/").find(c) != std::string_view::npos) {
      escaped += '\\';
    }
    escaped += c;
  }
  return escaped;
}

std::string BuildPattern(const TDataPackMountDescription &description) {
  std::string pattern = EscapeForPattern(description.Directory.GetPathString('/').ToStdString()) +
                        "/([0-9a-fA-F]+)/?([0-9a-fA-F]+)?/(";
  for (std::uint32_t i = 0; i < description.PackNames.size(); ++i) {
    if (i != 0) {
      pattern += '|';
    }
    pattern += EscapeForPattern(description.PackNames[i].ToStdString());
  }
  pattern += ')';
  if (!description.Extension.IsNone()) {
    pattern += "\\." + EscapeForPattern(description.Extension.GetText().ToStdString());
  }
  return pattern;
}

TQelString<char> Group(const std::string &subject, const int *offsets, int group, int matched) {
  if (group >= matched || offsets[2 * group] < 0) {
    return TQelString<char>();
  }
  return TQelString<char>(subject.c_str() + offsets[2 * group],
                          static_cast<std::size_t>(offsets[2 * group + 1] - offsets[2 * group]));
}

// Lists the description's folder and records every pack file of the wanted names.
TPackTable Discover(const TDataPackMountDescription &description) {
  TPackTable table;
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  if (fileSystem == nullptr) {
    return table;
  }
  const evector<TFileName> files =
      fileSystem->ListDirectory(description.Directory, description.Extension, true);
  const char *error = nullptr;
  int errorOffset = 0;
  pcre *expression =
      pcre_compile(BuildPattern(description).c_str(), PCRE_CASELESS, &error, &errorOffset, nullptr);
  if (expression == nullptr) {
    return table;
  }
  for (const TFileName &file : files) {
    const std::string subject = file.GetPathString('/').ToStdString();
    int offsets[kMatchOffsetCount];
    const int matched =
        pcre_exec(expression, nullptr, subject.c_str(), static_cast<int>(subject.size()), 0, 0,
                  offsets, kMatchOffsetCount);
    if (matched < 0) {
      continue;
    }
    const TQelString<char> first = Group(subject, offsets, 1, matched);
    const TQelString<char> second = Group(subject, offsets, 2, matched);
    const TQelString<char> packName = Group(subject, offsets, 3, matched);
    refptr<TDataPackRevisionFile> revision = second.empty()
                                                 ? new TDataPackRevisionFile("$", first, file)
                                                 : new TDataPackRevisionFile(first, second, file);
    TRevisionTable &revisions = table.FindOrInsert(packName).Item->second;
    revisions.FindOrInsert(revision->Target).Item->second.push_back(revision);
  }
  pcre_free(expression);
  return table;
}

// The breadth-first search of a chain from the wanted revision's list back to a base. Answers
// true with the chain to mount. Each revision is expanded once, by the first (shortest) path that
// reaches it: a later path back to a revision already reached, or to a revision with no pack, is
// dropped while the other paths go on, so skip patches, diamonds and cycles can neither hide a base
// nor make the search run without end. When no path is left, the base is missing: with the
// optional flag the last path found is mounted without it, otherwise the search fails.
bool FindChain(const TRevisionTable &revisions, const TQelString<char> &revision,
               const TRevisionList &wanted, bool optional, TChain &chain) {
  std::deque<TChain> queue;
  std::vector<TQelString<char>> expanded{revision};
  TChain current;
  TChain lastFound;
  const TRevisionList *list = &wanted;
  for (;;) {
    for (const refptr<TDataPackRevisionFile> &file : *list) {
      TChain path;
      path.reserve(current.size() + 1);
      path.push_back(file);
      path.insert(path.end(), current.begin(), current.end());
      if (file->IsBase()) {
        chain = std::move(path);
        return true;
      }
      lastFound = path;
      queue.push_back(std::move(path));
    }
    list = nullptr;
    while (list == nullptr && !queue.empty()) {
      current = std::move(queue.front());
      queue.pop_front();
      const TQelString<char> &source = current.front()->Source;
      const bool seen = std::any_of(expanded.begin(), expanded.end(),
                                    [&source](const auto &v) { return v.IsSameText(source); });
      const auto *next = seen ? nullptr : revisions.Find(source);
      if (next != nullptr) {
        expanded.push_back(source);
        list = &next->second;
      }
    }
    if (list == nullptr) {
      if (optional && !lastFound.empty()) {
        chain = std::move(lastFound);
        return true;
      }
      return false;
    }
  }
}

void MountChain(const TChain &chain, TFileSystemComponentUnion &packs) {
  for (auto file = chain.rbegin(); file != chain.rend(); ++file) {
    std::unique_ptr<TDataPackComponent> pack = OpenDataPackComponent((*file)->Name);
    if (!pack) {
      const TStringStreamableImpl<TFileName> parameter((*file)->Name);
      const TStringStreamable *parameters[] = {&parameter};
      ReportError("Unable to mount datapack '%1'. Corrupted file or wrong format", parameters, 1,
                  __LINE__);
      continue;
    }
    if (pack->HasIndex()) {
      packs.Add(pack.release());
    }
  }
}

// Mounts the chains of the description's names found in the table; a name with no pack at all is
// reported when asked.
TFileSystemComponentUnion *MountFoundDataPacks(const TPackTable &table,
                                               const TDataPackMountDescription &description,
                                               TFileSystemComponentUnion *packs,
                                               bool reportMissingNames) {
  for (const TQelString<char> &name : description.PackNames) {
    const auto *revisions = table.Find(name);
    if (revisions == nullptr) {
      if (reportMissingNames) {
        ReportName("Unable to mount '%1' datapack. Missing ?", name, __LINE__);
      }
      continue;
    }
    const auto *wanted = revisions->second.Find(description.Revision);
    if (wanted == nullptr) {
      if (!description.Optional) {
        const TStringStreamableImpl<TQelString<char>> revision(description.Revision);
        const TStringStreamableImpl<TQelString<char>> pack(name);
        const TStringStreamable *parameters[] = {&revision, &pack};
        ReportError("Unable to find '%1' revision for '%2' datapack. Missing ?", parameters, 2,
                    __LINE__);
      }
      continue;
    }
    TChain chain;
    if (!FindChain(revisions->second, description.Revision, wanted->second, description.Optional,
                   chain)) {
      ReportName("Unable to find base for '%1' datapack. Missing ?", name, __LINE__);
      continue;
    }
    if (packs == nullptr) {
      packs = new TFileSystemComponentUnion();
    }
    MountChain(chain, *packs);
  }
  return packs;
}

} // namespace

TFileSystemComponentUnion *MountDataPacks(const TDataPackMountDescription &description,
                                          TFileSystemComponentUnion *packs) {
  const TPackTable table = Discover(description);
  if (table.empty()) {
    return nullptr;
  }
  return MountFoundDataPacks(table, description, packs, true);
}

TFileSystemComponentUnion *FindDataPackPatches(const TFileName &directory,
                                               const evector<TQelString<char>> &packNames,
                                               const TQelString<char> &revision) {
  TDataPackMountDescription description;
  description.Directory = directory;
  description.Extension = GetFileSystemConstants().DataExtensions[kDataPackExtensionIndex];
  description.PackNames = packNames;
  description.Revision = revision;
  description.Optional = true;
  const TPackTable table = Discover(description);
  return table.empty() ? nullptr : MountFoundDataPacks(table, description, nullptr, false);
}

bool AddComponentToAlias(TMountAliasToken alias, TAbstractFileSystemComponent *pack) {
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  TAbstractFileSystemComponent *mounted =
      fileSystem != nullptr ? fileSystem->FindComponent(alias) : nullptr;
  if (mounted == nullptr) {
    return false;
  }
  if (auto *members = dynamic_cast<TFileSystemComponentUnion *>(mounted)) {
    TWriterLockGuard guard(fileSystem->GetLock());
    members->AddFirst(pack);
    return true;
  }
  auto *members = new TFileSystemComponentUnion();
  members->Add(pack);
  members->Add(mounted);
  fileSystem->ReplaceMount(alias, members);
  return true;
}

bool RemoveComponentFromAlias(TMountAliasToken alias, TAbstractFileSystemComponent *pack) {
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  TAbstractFileSystemComponent *mounted =
      fileSystem != nullptr ? fileSystem->FindComponent(alias) : nullptr;
  auto *members = dynamic_cast<TFileSystemComponentUnion *>(mounted);
  if (members == nullptr) {
    return false;
  }
  TWriterLockGuard guard(fileSystem->GetLock());
  return members->Remove(pack);
}

} // namespace Qelvane
