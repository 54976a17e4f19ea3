// The engine's name for a file: a mount alias and an interned path. Paths are split into
// components, each component text is stored once (compared ignoring case, spelled as first
// seen) and each distinct path is one node of a global tree, so copying, comparing for equality
// and hashing a name cost a pointer and a short. The written form is the alias, a colon and the
// path ("CommonData:Assets/2D/Misc/ToutBlanc.tga"); the rendered form always separates with '\'
// ("CommonData:\Assets\2D\Misc\ToutBlanc.tga"), and digests are taken of that rendering. The
// virtual file system resolves the alias; the platform layer alone turns '\' into '/'.
#pragma once

#include "core/runtime/FastToken.h"
#include "core/runtime/FileExtension.h"
#include "core/runtime/HashWrap.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace Qelvane {

namespace Detail {
struct TFileNameNode;
}

class TFileName {
public:
  // The identifier of the empty name.
  static constexpr std::uint32_t kEmptyId = 515312;

  // The empty name: no path, no alias.
  TFileName() = default;
  TFileName(const TFileName &other);
  TFileName(TFileName &&other) noexcept;
  // Takes the new path's reference before releasing the old one.
  TFileName &operator=(const TFileName &other);
  TFileName &operator=(TFileName &&other) noexcept;
  ~TFileName();

  // Reads the written form: the text before the first ':' is the alias (none without ':' or
  // when empty), the rest the path. Throws EInvalidFileName for a forbidden character. The alias
  // is looked up, never added: text that no registered alias has (registering is making a
  // TMountAliasToken of the name, as mounting and the alias getters do) reads as
  // GetUnknownAlias(), so names read from data cannot fill the process-wide alias table.
  explicit TFileName(const char *writtenForm);
  explicit TFileName(const TQelString<char> &writtenForm);
  // The other name's path under the given alias.
  TFileName(TMountAliasToken alias, const TFileName &other);
  // The alias of names whose alias text was not registered: one fixed entry that nothing mounts,
  // named so that it shows in messages and reads back to itself.
  static TMountAliasToken GetUnknownAlias();

  // A path without alias handling; a null or empty text gives the empty name.
  static TFileName FromPath(const char *path);
  static TFileName FromPath(const TQelString<char> &path);
  static TFileName FromPath(const char *first, const char *last);
  // The path made of the component ids (root first), under the alias.
  static TFileName FromComponentIds(const std::uint32_t *ids, std::size_t count,
                                    TMountAliasToken alias = TMountAliasToken());
  // Joins base and text as strings: without a separator in the text, the text extends the
  // base's last component (or is read as a written form when the base is empty); otherwise the
  // base's written form followed directly by the text is read back.
  static TFileName Combine(const TFileName &base, const char *text);
  static TFileName Combine(const TFileName &base, const TQelString<char> &text);

  // A copy under another alias.
  TFileName WithAlias(TMountAliasToken alias) const { return TFileName(alias, *this); }
  // Back to the empty name (the path's reference is released).
  void Clear();

  // True when the path is empty (the alias does not count).
  bool IsEmpty() const { return Node == nullptr; }
  // The id of the last component, or kEmptyId.
  std::uint32_t GetId() const;
  TMountAliasToken GetAlias() const { return TMountAliasToken::FromIndex(Alias); }

  // "Alias:\a\b" with an alias, "a\b" without.
  TQelString<char> ToString() const;
  // The same converted to UTF-16.
  TQelString<char16_t> ToWideString() const;
  // "Alias:<sep>a<sep>b" with an alias, "a<sep>b" without.
  TQelString<char> ToStringWithSeparator(char separator) const;
  // The path alone, joined with '\' or with the separator.
  TQelString<char> GetPathString() const { return GetPathString('\\'); }
  TQelString<char> GetPathString(char separator) const;

  // Same alias, the path without its last component (empty for a single component).
  TFileName GetParent() const;
  // The path without its last n components, keeping the alias.
  TFileName GetAncestor(int n) const;
  // The same with no alias.
  TFileName GetAncestorWithoutAlias(int n) const;
  // The last component alone, no alias.
  TFileName GetName() const;
  // The path without its first component, no alias.
  TFileName RemoveFirstComponent() const;
  // Writes up to `capacity` component ids from the root down; returns the component count.
  std::size_t GetComponentIds(std::uint32_t *ids, std::size_t capacity) const;
  // Number of components.
  int GetDepth() const;
  // The text of the last component (empty for the empty name).
  TQelString<char> GetLastComponentText() const;

  // Appends the other's components, then resolves "..": an empty path takes the other's as is.
  void Append(const TFileName &other);
  // a's alias with a's components followed by b's (".." resolved as by Append).
  friend TFileName operator+(const TFileName &a, const TFileName &b);
  // Appends characters to the last component.
  void AppendSuffix(const char *characters, std::size_t length);

  // The text after the last '.' of the last component, interned; none without '.'.
  TFileExtension GetExtension() const;
  // The last component without the text from its last '.'.
  TQelString<char> GetNameWithoutExtension() const;
  // The extension's dotted text appended to the last component (an empty name becomes ".ext").
  friend TFileName operator+(const TFileName &name, TFileExtension extension);
  // The same name with another extension.
  TFileName ChangeExtension(TFileExtension extension) const;
  // The parent followed by the text and the current extension.
  TFileName ReplaceBaseName(const char *text) const;

  // Same alias and same path.
  bool operator==(const TFileName &other) const {
    return Node == other.Node && Alias == other.Alias;
  }
  bool operator!=(const TFileName &other) const { return !(*this == other); }
  // Component by component from the root, texts compared ignoring case; a prefix first. Equal
  // paths are ordered by alias index so that the order agrees with equality.
  bool operator<(const TFileName &other) const;
  // True when this path equals `ancestor`'s or lies under it (aliases not compared).
  bool IsUnderOrEqual(const TFileName &ancestor) const;
  // True when this path lies strictly under `ancestor`'s.
  bool IsStrictlyUnder(const TFileName &ancestor) const;

  // The leaf node (for the digests and the tables).
  const Detail::TFileNameNode *GetNode() const { return Node; }

private:
  TFileName(Detail::TFileNameNode *node, std::uint16_t alias) : Node(node), Alias(alias) {}
  void ReadWrittenForm(const char *first, const char *last);
  void ReadPath(const char *first, const char *last);
  void ReplaceNode(Detail::TFileNameNode *node);

  Detail::TFileNameNode *Node = nullptr;
  std::uint16_t Alias = 0;
};

// A file name as a message parameter: its rendered text.
template <class T, class Enable> struct TStringStreamableWriter;
template <> struct TStringStreamableWriter<TFileName, void> {
  static void ToWide(std::wostream &stream, const TFileName &name);
  static void ToNarrow(std::ostream &stream, const TFileName &name);
};

namespace HashWrap {
// Hashes the last component id with the alias: stable from run to run, unlike addresses.
template <> struct default_hash<TFileName, void> {
  std::uint32_t operator()(const TFileName &name) const {
    return CombineHashes(HashInteger32(name.GetId()), HashInteger16(name.GetAlias().GetIndex()));
  }
};
} // namespace HashWrap

} // namespace Qelvane
