#include "core/runtime/FileName.h"

#include "core/runtime/AsciiCase.h"
#include "core/runtime/CoreExceptions.h"
#include "core/runtime/FileNameTable.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

namespace Qelvane {

using Detail::TFileNameNode;
using Detail::TFileNameTable;

namespace {

// The name of the unknown alias: '<' and '>' cannot occur in file names, so no folder or alias
// the program registers is likely to be spelled so.
constexpr const char *kUnknownAliasText = "<unknown alias>";

// Component lists of ordinary paths fit in place.
using TComponentIds = TVectorWithInSituStorage<std::uint32_t, 10>;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsForbidden(unsigned char c) {
  return c == 0 || c >= 128 || std::strchr("\"*/:<>?\\|", c) != nullptr;
}

void CollectIds(const TFileNameNode *node, TComponentIds &ids) {
  for (; node != nullptr && node->Parent != nullptr; node = node->Parent) {
    ids.push_back(node->ComponentId);
  }
  std::reverse(ids.begin(), ids.end());
}

// The node of a component list, built from the root: the leaf comes back with one reference for
// the caller, each node holding one on its parent. Null for an empty list.
TFileNameNode *BuildNode(TFileNameTable &table, const std::uint32_t *ids, std::size_t count) {
  TFileNameNode *current = nullptr;
  try {
    for (std::size_t i = 0; i < count; ++i) {
      TFileNameNode *child = table.GetOrCreateChild(current ? current : table.GetRoot(), ids[i]);
      // The child's reference on its parent keeps the parent alive from here on.
      table.Release(current);
      current = child;
    }
  } catch (...) {
    table.Release(current);
    throw;
  }
  return current;
}

// Removes each ".." that follows a component other than "..", together with that component; a
// ".." in the last place is not examined.
void ResolveParentReferences(TComponentIds &ids, std::uint32_t dotDot) {
  if (std::find(ids.begin(), ids.end(), dotDot) == ids.end()) {
    return;
  }
  for (int i = 0; i + 1 < static_cast<int>(ids.size()); ++i) {
    if (i > 0 && ids[i] == dotDot && ids[i - 1] != dotDot) {
      ids.Erase(ids.begin() + i - 1, ids.begin() + i + 1);
      i -= 2;
    }
  }
}

std::string RenderPath(const TFileNameNode *node, char separator) {
  TComponentIds ids;
  CollectIds(node, ids);
  std::string text;
  if (ids.empty()) {
    return text;
  }
  TFileNameTable &table = Detail::RequireFileNameTable();
  TScopedLock lock(table.GetLock(), "TFileNameTable");
  for (std::uint32_t i = 0; i < ids.size(); ++i) {
    if (i != 0) {
      text += separator;
    }
    table.AppendComponentText(ids[i], text);
  }
  return text;
}

std::string ComponentText(std::uint32_t id) {
  TFileNameTable &table = Detail::RequireFileNameTable();
  std::string text;
  TScopedLock lock(table.GetLock(), "TFileNameTable");
  table.AppendComponentText(id, text);
  return text;
}

void ThrowInvalid(const char *first, const char *last) {
  throw EInvalidFileName(std::string(first, last).c_str());
}

} // namespace

TFileName::TFileName(const TFileName &other) : Node(other.Node), Alias(other.Alias) {
  TFileNameTable::AddReference(Node);
}

TFileName::TFileName(TFileName &&other) noexcept : Node(other.Node), Alias(other.Alias) {
  other.Node = nullptr;
  other.Alias = 0;
}

TFileName &TFileName::operator=(const TFileName &other) {
  if (Node != other.Node) {
    TFileNameTable::AddReference(other.Node);
    ReplaceNode(other.Node);
  }
  Alias = other.Alias;
  return *this;
}

TFileName &TFileName::operator=(TFileName &&other) noexcept {
  if (this != &other) {
    ReplaceNode(other.Node);
    Alias = other.Alias;
    other.Node = nullptr;
    other.Alias = 0;
  }
  return *this;
}

TFileName::~TFileName() {
  ReplaceNode(nullptr);
}

void TFileName::ReplaceNode(TFileNameNode *node) {
  TFileNameNode *old = Node;
  Node = node;
  if (old != nullptr) {
    // Names that outlive the table release nothing.
    if (TFileNameTable *table = Detail::GetFileNameTable()) {
      table->Release(old);
    }
  }
}

void TFileName::Clear() {
  ReplaceNode(nullptr);
  Alias = 0;
}

TFileName::TFileName(const char *writtenForm) {
  if (writtenForm != nullptr) {
    ReadWrittenForm(writtenForm, writtenForm + std::strlen(writtenForm));
  }
}

TFileName::TFileName(const TQelString<char> &writtenForm) {
  ReadWrittenForm(writtenForm.c_str(), writtenForm.c_str() + writtenForm.length());
}

TFileName::TFileName(TMountAliasToken alias, const TFileName &other)
    : Node(other.Node), Alias(alias.GetIndex()) {
  TFileNameTable::AddReference(Node);
}

TMountAliasToken TFileName::GetUnknownAlias() {
  return TMountAliasToken(kUnknownAliasText);
}

void TFileName::ReadWrittenForm(const char *first, const char *last) {
  const char *colon = std::find(first, last, ':');
  std::uint16_t alias = 0;
  if (colon != last) {
    TMountAliasToken token;
    alias = TMountAliasToken::Find(first, colon, token) ? token.GetIndex()
                                                         : GetUnknownAlias().GetIndex();
    first = colon + 1;
  }
  ReadPath(first, last);
  Alias = alias;
}

void TFileName::ReadPath(const char *first, const char *last) {
  TFileNameTable &table = Detail::RequireFileNameTable();
  const std::uint32_t dotDot = table.GetDotDotId();
  TComponentIds ids;
  const char *segment = first;
  for (const char *p = first;; ++p) {
    if (p != last && !IsSeparator(*p)) {
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(p - segment);
    if (length != 0) {
      for (const char *c = segment; c != p; ++c) {
        if (IsForbidden(static_cast<unsigned char>(*c))) {
          ThrowInvalid(segment, p);
        }
      }
      if (length == 2 && segment[0] == '.' && segment[1] == '.') {
        if (!ids.empty() && ids.back() != dotDot) {
          ids.pop_back();
        } else {
          ids.push_back(dotDot);
        }
      } else if (!(length == 1 && segment[0] == '.')) {
        ids.push_back(table.InternComponent(segment, length));
      }
    }
    if (p == last) {
      break;
    }
    segment = p + 1;
  }
  ReplaceNode(BuildNode(table, ids.data(), ids.size()));
}

TFileName TFileName::FromPath(const char *path) {
  return path != nullptr ? FromPath(path, path + std::strlen(path)) : TFileName();
}

TFileName TFileName::FromPath(const TQelString<char> &path) {
  return FromPath(path.c_str(), path.c_str() + path.length());
}

TFileName TFileName::FromPath(const char *first, const char *last) {
  TFileName name;
  if (first != nullptr && first != last) {
    name.ReadPath(first, last);
  }
  return name;
}

TFileName TFileName::FromComponentIds(const std::uint32_t *ids, std::size_t count,
                                      TMountAliasToken alias) {
  return TFileName(BuildNode(Detail::RequireFileNameTable(), ids, count), alias.GetIndex());
}

TFileName TFileName::Combine(const TFileName &base, const char *text) {
  if (text == nullptr) {
    return base;
  }
  const char *end = text + std::strlen(text);
  if (std::find_if(text, end, IsSeparator) == end) {
    if (base.IsEmpty()) {
      return TFileName(text);
    }
    TFileName result = base;
    result.AppendSuffix(text, static_cast<std::size_t>(end - text));
    return result;
  }
  return TFileName(base.ToString() + text);
}

TFileName TFileName::Combine(const TFileName &base, const TQelString<char> &text) {
  return Combine(base, text.c_str());
}

std::uint32_t TFileName::GetId() const {
  return Node != nullptr ? Node->ComponentId : kEmptyId;
}

TQelString<char> TFileName::ToString() const {
  return ToStringWithSeparator('\\');
}

TQelString<char16_t> TFileName::ToWideString() const {
  return StringToWideString(ToString());
}

TQelString<char> TFileName::ToStringWithSeparator(char separator) const {
  if (Alias == 0) {
    return TQelString<char>(RenderPath(Node, separator));
  }
  std::string text = GetAlias().c_str();
  text += ':';
  text += separator;
  text += RenderPath(Node, separator);
  return TQelString<char>(text);
}

TQelString<char> TFileName::GetPathString(char separator) const {
  return TQelString<char>(RenderPath(Node, separator));
}

TFileName TFileName::GetParent() const {
  return GetAncestor(1);
}

TFileName TFileName::GetAncestor(int n) const {
  const TFileNameNode *node = Node;
  for (int i = 0; i < n && node != nullptr; ++i) {
    node = node->Parent;
    if (node != nullptr && node->Parent == nullptr) {
      node = nullptr; // the root: the empty path
    }
  }
  auto *ancestor = const_cast<TFileNameNode *>(node);
  TFileNameTable::AddReference(ancestor);
  return TFileName(ancestor, Alias);
}

TFileName TFileName::GetAncestorWithoutAlias(int n) const {
  TFileName ancestor = GetAncestor(n);
  ancestor.Alias = 0;
  return ancestor;
}

TFileName TFileName::GetName() const {
  if (Node == nullptr) {
    return TFileName();
  }
  TFileNameTable &table = Detail::RequireFileNameTable();
  return TFileName(table.GetOrCreateChild(table.GetRoot(), Node->ComponentId), 0);
}

TFileName TFileName::RemoveFirstComponent() const {
  TComponentIds ids;
  CollectIds(Node, ids);
  if (ids.size() <= 1) {
    return TFileName();
  }
  return FromComponentIds(ids.data() + 1, ids.size() - 1);
}

std::size_t TFileName::GetComponentIds(std::uint32_t *ids, std::size_t capacity) const {
  TComponentIds all;
  CollectIds(Node, all);
  std::copy_n(all.begin(), std::min<std::size_t>(capacity, all.size()), ids);
  return all.size();
}

int TFileName::GetDepth() const {
  int depth = 0;
  for (const TFileNameNode *node = Node; node != nullptr && node->Parent != nullptr;
       node = node->Parent) {
    ++depth;
  }
  return depth;
}

TQelString<char> TFileName::GetLastComponentText() const {
  return Node != nullptr ? TQelString<char>(ComponentText(Node->ComponentId)) : TQelString<char>();
}

void TFileName::Append(const TFileName &other) {
  if (other.Node == nullptr) {
    return;
  }
  if (Node == nullptr) {
    TFileNameTable::AddReference(other.Node);
    ReplaceNode(other.Node);
    return;
  }
  TFileNameTable &table = Detail::RequireFileNameTable();
  TComponentIds ids;
  CollectIds(Node, ids);
  TComponentIds tail;
  CollectIds(other.Node, tail);
  ids.Append(tail.begin(), tail.end());
  ResolveParentReferences(ids, table.GetDotDotId());
  ReplaceNode(BuildNode(table, ids.data(), ids.size()));
}

TFileName operator+(const TFileName &a, const TFileName &b) {
  TFileName result = a;
  result.Append(b);
  return result;
}

void TFileName::AppendSuffix(const char *characters, std::size_t length) {
  if (length == 0) {
    return;
  }
  if (Node == nullptr) {
    const std::uint16_t alias = Alias;
    *this = FromPath(characters, characters + length);
    Alias = alias;
    return;
  }
  std::string text = ComponentText(Node->ComponentId);
  text.append(characters, length);
  for (char c : std::string_view(characters, length)) {
    if (IsForbidden(static_cast<unsigned char>(c))) {
      ThrowInvalid(text.data(), text.data() + text.size());
    }
  }
  TFileNameTable &table = Detail::RequireFileNameTable();
  const std::uint32_t id = table.InternComponent(text.data(), text.size());
  ReplaceNode(table.GetOrCreateChild(Node->Parent, id));
}

TFileExtension TFileName::GetExtension() const {
  if (Node == nullptr) {
    return TFileExtension();
  }
  const std::string text = ComponentText(Node->ComponentId);
  const std::size_t dot = text.rfind('.');
  if (dot == std::string::npos) {
    return TFileExtension();
  }
  return TFileExtension(text.data() + dot + 1, text.data() + text.size());
}

TQelString<char> TFileName::GetNameWithoutExtension() const {
  if (Node == nullptr) {
    return TQelString<char>();
  }
  const std::string text = ComponentText(Node->ComponentId);
  return TQelString<char>(text.substr(0, text.rfind('.')));
}

TFileName operator+(const TFileName &name, TFileExtension extension) {
  const TQelString<char> dotted = extension.ToString();
  if (name.IsEmpty()) {
    TFileName result(dotted);
    result.Alias = name.Alias;
    return result;
  }
  TFileName result = name;
  result.AppendSuffix(dotted.c_str(), dotted.length());
  return result;
}

TFileName TFileName::ChangeExtension(TFileExtension extension) const {
  if (GetExtension() == extension) {
    return *this;
  }
  const TQelString<char> text = GetNameWithoutExtension() + extension.ToString();
  return GetParent() + FromPath(text);
}

TFileName TFileName::ReplaceBaseName(const char *text) const {
  const TQelString<char> name = TQelString<char>(text) + GetExtension().ToString();
  return GetParent() + FromPath(name);
}

bool TFileName::operator<(const TFileName &other) const {
  if (Node != other.Node) {
    TComponentIds a, b;
    CollectIds(Node, a);
    CollectIds(other.Node, b);
    const std::uint32_t common = std::min(a.size(), b.size());
    for (std::uint32_t i = 0; i < common; ++i) {
      if (a[i] != b[i]) {
        const std::string left = ComponentText(a[i]);
        const std::string right = ComponentText(b[i]);
        const int order =
            AsciiCompareNoCaseN(left.c_str(), right.c_str(), std::min(left.size(), right.size()));
        return order != 0 ? order < 0 : left.size() < right.size();
      }
    }
    return a.size() < b.size();
  }
  return Alias < other.Alias;
}

bool TFileName::IsUnderOrEqual(const TFileName &ancestor) const {
  if (ancestor.Node == nullptr) {
    return true;
  }
  for (const TFileNameNode *node = Node; node != nullptr; node = node->Parent) {
    if (node == ancestor.Node) {
      return true;
    }
  }
  return false;
}

bool TFileName::IsStrictlyUnder(const TFileName &ancestor) const {
  return Node != ancestor.Node && IsUnderOrEqual(ancestor);
}

void TStringStreamableWriter<TFileName, void>::ToWide(std::wostream &stream,
                                                      const TFileName &name) {
  stream << name.ToWideString();
}

void TStringStreamableWriter<TFileName, void>::ToNarrow(std::ostream &stream,
                                                        const TFileName &name) {
  stream << name.ToString();
}

} // namespace Qelvane
