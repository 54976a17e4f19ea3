#include "reflection/ndf/NdfName.h"

#include "reflection/ndf/NdfNameMarkers.h"

#include <cstdio>
#include <cstring>

namespace Qelvane {

namespace NdfNameParsing {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsSeparator(char c) {
  return c == '.' || c == '/' || c == '\\' || c == '[';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Gathers the elements of a text; never more than the bound, and a marker is appended only
// together with the element it announces.
class TNameGatherer {
public:
  TNameGatherer(const char *text, std::size_t length, TNdfName::TElements &out)
      : Text(text), Length(length), Out(out), Markers(TNdfNameSpecialElements::Get()) {}

  void Run() {
    std::size_t position = 0;
    while (position < Length && Room(1)) {
      position = SkipBlanks(position);
      std::size_t end = position;
      while (end < Length && !IsSeparator(Text[end])) {
        ++end;
      }
      std::size_t last = end;
      while (last > position && IsBlank(Text[last - 1])) {
        --last;
      }
      if (last > position) {
        Out.push_back(RTTI::TClassNameToken(Text + position, Text + last).GetIndex());
      }
      if (end >= Length) {
        break;
      }
      const char separator = Text[end];
      position = end + 1;
      if (separator == '.') {
        if (!Room(1)) {
          break;
        }
        Out.push_back(Markers.Member.GetIndex());
      } else if (separator == '[') {
        position = ReadSubscript(position);
      }
    }
  }

private:
  bool Room(std::uint32_t count) const { return Out.size() + count <= TNdfName::MaxParsedElements; }

  std::size_t SkipBlanks(std::size_t position) const {
    while (position < Length && IsBlank(Text[position])) {
      ++position;
    }
    return position;
  }

  // After '[': a quoted key or a decimal integer, then the closing bracket.
  std::size_t ReadSubscript(std::size_t position) {
    position = SkipBlanks(position);
    if (position < Length && Text[position] == '\'') {
      const std::size_t keyStart = position + 1;
      std::size_t keyEnd = keyStart;
      while (keyEnd < Length && Text[keyEnd] != '\'') {
        ++keyEnd;
      }
      if (Room(2)) {
        Out.push_back(Markers.StringSubscript.GetIndex());
        Out.push_back(RTTI::TClassNameToken(Text + keyStart, Text + keyEnd).GetIndex());
      }
      // An unclosed quote takes the key to the end of the text.
      position = keyEnd < Length ? keyEnd + 1 : Length;
    } else if (position < Length && IsDigit(Text[position])) {
      std::uint32_t value = 0;
      while (position < Length && IsDigit(Text[position])) {
        value = value * 10u + std::uint32_t(Text[position] - '0');
        ++position;
      }
      if (Room(2)) {
        Out.push_back(Markers.IntegerSubscript.GetIndex());
        Out.push_back(value);
      }
    }
    position = SkipBlanks(position);
    if (position < Length && Text[position] == ']') {
      ++position;
    }
    return position;
  }

  const char *Text;
  std::size_t Length;
  TNdfName::TElements &Out;
  const TNdfNameSpecialElements &Markers;
};

// Appends text to a bounded buffer, cutting what does not fit.
class TBoundedText {
public:
  void Append(const char *text, std::size_t length) {
    const std::size_t room = TNdfName::TextBufferSize - 1 - Used;
    const std::size_t count = length < room ? length : room;
    std::memcpy(Buffer + Used, text, count);
    Used += count;
  }
  void Append(const char *text) { Append(text, std::strlen(text)); }
  TQelString<char> Take() const { return TQelString<char>(Buffer, Used); }

private:
  char Buffer[TNdfName::TextBufferSize];
  std::size_t Used = 0;
};

} // namespace NdfNameParsing

TNdfName::TNdfName(const TQelString<char> &text) {
  Parse(text);
}

TNdfName::TNdfName(const char *text) {
  Parse(text);
}

void TNdfName::Parse(const char *text) {
  Parse(text, text != nullptr ? std::strlen(text) : 0);
}

void TNdfName::Parse(const TQelString<char> &text) {
  Parse(text.c_str(), text.length());
}

void TNdfName::Parse(const char *text, std::size_t length) {
  TElements gathered;
  NdfNameParsing::TNameGatherer(text, length, gathered).Run();
  Elements = std::move(gathered);
}

TNdfName TNdfName::operator+(const TNdfName &other) const {
  TNdfName result(*this);
  result.Elements.Append(other.Elements.begin(), other.Elements.end());
  return result;
}

bool TNdfName::StartsWith(const TNdfName &other) const {
  if (other.size() > size()) {
    return false;
  }
  for (std::uint32_t i = 0; i < other.size(); ++i) {
    if (Elements[i] != other.Elements[i]) {
      return false;
    }
  }
  return true;
}

bool TNdfName::IsSimple() const {
  const TNdfNameSpecialElements &markers = TNdfNameSpecialElements::Get();
  for (const TElement element : Elements) {
    if (element == markers.Member.GetIndex() || element == markers.IntegerSubscript.GetIndex() ||
        element == markers.StringSubscript.GetIndex()) {
      return false;
    }
  }
  return true;
}

bool TNdfName::FindMember(std::uint32_t &index) const {
  const TNdfNameSpecialElements &markers = TNdfNameSpecialElements::Get();
  for (std::uint32_t i = 0; i < size(); ++i) {
    if (Elements[i] == markers.Member.GetIndex()) {
      index = i;
      return true;
    }
    // The integer of a subscript is no token, whatever its value.
    if (Elements[i] == markers.IntegerSubscript.GetIndex()) {
      ++i;
    }
  }
  return false;
}

std::uint32_t TNdfName::GetHash() const {
  std::uint32_t hash = HashSeed;
  for (const TElement element : Elements) {
    hash = (hash >> 1) + HashWrap::HashInteger32(element) + (hash << 5);
  }
  return hash;
}

const char *TNdfName::SegmentText(TElement element) {
  if (element >= RTTI::TClassNameToken::GetTableCount()) {
    return "";
  }
  return TokenOf(element).c_str();
}

TQelString<char> TNdfName::ToText() const {
  if (Elements.empty()) {
    return TQelString<char>();
  }
  if (Elements.size() == 1) {
    return TQelString<char>(SegmentText(Elements[0]));
  }
  const TNdfNameSpecialElements &markers = TNdfNameSpecialElements::Get();
  NdfNameParsing::TBoundedText text;
  bool previousWasSegment = false;
  for (std::uint32_t i = 0; i < size(); ++i) {
    const TElement element = Elements[i];
    if (element == markers.Member.GetIndex()) {
      text.Append(".");
      previousWasSegment = false;
    } else if (element == markers.IntegerSubscript.GetIndex()) {
      if (++i < size()) {
        char number[16];
        const int length =
            std::snprintf(number, sizeof number, "[%d]", static_cast<std::int32_t>(Elements[i]));
        text.Append(number, static_cast<std::size_t>(length));
      }
      previousWasSegment = false;
    } else if (element == markers.StringSubscript.GetIndex()) {
      text.Append("['");
      if (++i < size()) {
        text.Append(SegmentText(Elements[i]));
      }
      text.Append("']");
      previousWasSegment = false;
    } else {
      if (previousWasSegment) {
        text.Append("/");
      }
      text.Append(SegmentText(element));
      previousWasSegment = true;
    }
  }
  return text.Take();
}

} // namespace Qelvane
