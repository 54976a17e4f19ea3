// A parsed NDF object or property path: "$/Units/Tank" names an object of the NDF object
// database, "$/Units/Tank.Weapon.Range" one of its properties through an object reference, and
// subscripts ("[3]", "['key']") address list and map elements. Data files refer to each other's
// objects by these names, so the parse rules and the text form are part of the data format.
//
// A name is a flat vector of 32-bit elements: segment tokens of the class-name table, the marker
// tokens of TNdfNameSpecialElements, and the raw integer that follows an integer-subscript
// marker. Up to eight elements live inside the object, so most names never allocate.
#pragma once

#include "core/runtime/HashWrap.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/ReflectionTokens.h"

#include <cstddef>
#include <cstdint>

namespace Qelvane {

class TNdfName {
public:
  using TElement = std::uint32_t;
  // Most database paths have a handful of segments: they fit without a heap block.
  static constexpr std::uint32_t InPlaceElements = 8;
  // Parsing gathers at most this many elements; the rest of the text is ignored.
  static constexpr std::uint32_t MaxParsedElements = 64;
  // Names of two or more elements are printed into a buffer of this many characters (the
  // terminator included); longer texts are cut.
  static constexpr std::size_t TextBufferSize = 1024;
  // First value of the name hash.
  static constexpr std::uint32_t HashSeed = 1183061274u;
  using TElements = TContiguousVectorWithInSituStorage<TElement, InPlaceElements>;

  // The empty name (no element).
  TNdfName() = default;
  // Parses the text.
  TNdfName(const TQelString<char> &text);
  TNdfName(const char *text);

  // Replaces the elements by those parsed from the text (null parses as empty).
  void Parse(const char *text);
  void Parse(const char *text, std::size_t length);
  void Parse(const TQelString<char> &text);

  // Appends one raw element (a token index, or the integer after an integer-subscript marker).
  void Append(TElement element) { Elements.push_back(element); }
  // Appends a segment or marker token.
  void Append(RTTI::TClassNameToken token) { Elements.push_back(token.GetIndex()); }
  // This name's elements followed by the other's.
  TNdfName operator+(const TNdfName &other) const;
  // True when the other name's elements are the first elements of this one.
  bool StartsWith(const TNdfName &other) const;
  // True when the name holds no member or subscript marker (a plain object path).
  bool IsSimple() const;
  // The index of the first member marker; false when there is none.
  bool FindMember(std::uint32_t &index) const;
  // The name hash (for hash maps keyed by names).
  std::uint32_t GetHash() const;
  // The text form: "" for the empty name, the segment's text for one element, else the elements
  // formatted with "/", ".", "[n]" and "['key']".
  TQelString<char> ToText() const;

  // Removes every element.
  void Clear() { Elements.Clear(); }
  // Keeps the first count elements (count at most size()).
  void Resize(std::uint32_t count) { Elements.Resize(count); }
  std::uint32_t size() const { return Elements.size(); }
  bool empty() const { return Elements.empty(); }
  TElement operator[](std::uint32_t index) const { return Elements[index]; }
  const TElement *begin() const { return Elements.begin(); }
  const TElement *end() const { return Elements.end(); }
  const TElements &GetElements() const { return Elements; }

  // The token an element designates (meaningless for the integer after an integer subscript).
  static RTTI::TClassNameToken TokenOf(TElement element) {
    return RTTI::TClassNameToken::FromIndex(element);
  }
  // The text of a segment element; "" when the element is no token of the class-name table.
  static const char *SegmentText(TElement element);

  friend bool operator==(const TNdfName &a, const TNdfName &b) { return a.Elements == b.Elements; }
  friend bool operator!=(const TNdfName &a, const TNdfName &b) { return !(a == b); }

private:
  TElements Elements;
};

namespace HashWrap {
template <> struct default_hash<TNdfName> {
  std::uint32_t operator()(const TNdfName &name) const { return name.GetHash(); }
};
} // namespace HashWrap

} // namespace Qelvane
