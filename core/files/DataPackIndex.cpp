#include "core/files/DataPackIndex.h"

#include "core/runtime/AsciiCase.h"
#include "core/runtime/CoreExceptions.h"
#include "core/runtime/FileName.h"

#include <cstring>
#include <vector>

namespace Qelvane {

namespace {

constexpr std::uint32_t kNodeHeaderSize = 8;
constexpr std::int32_t kInnerWithoutChildren = 1;

std::int32_t ReadInt32(const unsigned char *at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof(value));
  return static_cast<std::int32_t>(value);
}

std::int32_t ChildOf(const unsigned char *node) {
  return ReadInt32(node);
}

std::int32_t NextOf(const unsigned char *node) {
  return ReadInt32(node + 4);
}

bool IsLeaf(const unsigned char *node) {
  return ChildOf(node) <= 0;
}

bool HasChildren(const unsigned char *node) {
  return ChildOf(node) > kInnerWithoutChildren;
}

const unsigned char *FirstChild(const unsigned char *node) {
  return node + ChildOf(node);
}

const unsigned char *NextSibling(const unsigned char *node) {
  const std::int32_t next = NextOf(node);
  return next == 0 ? nullptr : node + next;
}

const char *NameOf(const unsigned char *node, std::uint32_t payloadSize) {
  const std::int32_t child = ChildOf(node);
  if (child > 0) {
    return reinterpret_cast<const char *>(node + kNodeHeaderSize);
  }
  if (child == 0) {
    return reinterpret_cast<const char *>(node + kNodeHeaderSize + payloadSize);
  }
  return reinterpret_cast<const char *>(node + child);
}

// Compares the name with the start of the text, ignoring case, over at most limit characters of
// the name: answers the name's length when all of it (up to the limit) matches, else -1.
std::ptrdiff_t MatchPrefix(const char *name, const char *text, std::size_t limit) {
  std::size_t i = 0;
  for (; i < limit && name[i] != '\0'; ++i) {
    if (AsciiToLower(AsciiUnitValue(name[i])) != AsciiToLower(AsciiUnitValue(text[i])) ||
        text[i] == '\0') {
      return -1;
    }
  }
  return static_cast<std::ptrdiff_t>(i);
}

} // namespace

bool DataPackIndexValidate(const unsigned char *block, std::uint32_t size,
                           std::uint32_t payloadSize, TDataPackPayloadCheck check, void *context) {
  if (size < kNodeHeaderSize) {
    return false;
  }
  // A name starting at or before the block's last zero byte ends inside the block.
  const void *lastZero = memrchr(block, 0, size);
  if (lastZero == nullptr) {
    return false;
  }
  const std::uint64_t lastNul =
      static_cast<std::uint64_t>(static_cast<const unsigned char *>(lastZero) - block);
  std::vector<bool> reached(size, false);
  std::vector<std::uint64_t> pending{0};
  while (!pending.empty()) {
    const std::uint64_t at = pending.back();
    pending.pop_back();
    if (at + kNodeHeaderSize > size || reached[at]) {
      return false;
    }
    reached[at] = true;
    const unsigned char *node = block + at;
    const std::int64_t child = ChildOf(node);
    const std::int64_t next = NextOf(node);
    std::int64_t name;
    if (child > 0) {
      name = static_cast<std::int64_t>(at + kNodeHeaderSize);
    } else {
      if (at + kNodeHeaderSize + payloadSize > size) {
        return false;
      }
      name = child == 0 ? static_cast<std::int64_t>(at + kNodeHeaderSize + payloadSize)
                        : static_cast<std::int64_t>(at) + child;
      if (check != nullptr && !check(node + kNodeHeaderSize, context)) {
        return false;
      }
    }
    if (name < 0 || static_cast<std::uint64_t>(name) > lastNul) {
      return false;
    }
    if (next < 0) {
      return false; // a backward sibling link would make every walk loop
    }
    if (next > 0) {
      pending.push_back(at + static_cast<std::uint64_t>(next));
    }
    if (child > kInnerWithoutChildren) {
      pending.push_back(at + static_cast<std::uint64_t>(child));
    }
  }
  return true;
}

const unsigned char *DataPackIndexFindFile(const unsigned char *node, const char *path,
                                           std::uint32_t payloadSize) {
  std::size_t remaining = std::strlen(path);
  while (node != nullptr) {
    const char *name = NameOf(node, payloadSize);
    const bool emptyLeaf = IsLeaf(node) && name[0] == '\0';
    const std::ptrdiff_t length = MatchPrefix(name, path, remaining + 1);
    if (length < 0 || (emptyLeaf && remaining != 0)) {
      node = NextSibling(node);
      continue;
    }
    path += length;
    remaining -= static_cast<std::size_t>(length);
    if (remaining == 0 && IsLeaf(node)) {
      return node + kNodeHeaderSize;
    }
    if (!HasChildren(node)) {
      return nullptr;
    }
    node = FirstChild(node);
  }
  return nullptr;
}

const unsigned char *DataPackIndexFindPrefix(const unsigned char *node, const char *prefix,
                                             std::string &collected, std::uint32_t payloadSize) {
  collected.clear();
  std::size_t remaining = std::strlen(prefix);
  while (node != nullptr) {
    const char *name = NameOf(node, payloadSize);
    const bool emptyLeaf = IsLeaf(node) && name[0] == '\0';
    const std::ptrdiff_t compared = MatchPrefix(name, prefix, remaining);
    if (compared < 0 || (emptyLeaf && remaining != 0)) {
      node = NextSibling(node);
      continue;
    }
    if (name[compared] != '\0' || static_cast<std::size_t>(compared) == remaining) {
      return node; // the prefix ends inside this name or exactly at its end
    }
    collected.append(name, static_cast<std::size_t>(compared));
    prefix += compared;
    remaining -= static_cast<std::size_t>(compared);
    if (!HasChildren(node)) {
      return nullptr;
    }
    node = FirstChild(node);
  }
  return nullptr;
}

bool DataPackIndexEnumerate(const unsigned char *node, const std::string &collected,
                            std::uint32_t payloadSize, TDataPackIndexVisitor visitor,
                            void *context) {
  // Sibling lists still to walk, each with the length of the text in front of its names.
  struct TLevel {
    const unsigned char *Node;
    std::size_t TextLength;
  };
  std::vector<TLevel> levels{{node, collected.size()}};
  std::string text = collected;
  while (!levels.empty()) {
    const unsigned char *current = levels.back().Node;
    const std::size_t textLength = levels.back().TextLength;
    if (current == nullptr) {
      levels.pop_back();
      continue;
    }
    levels.back().Node = NextSibling(current);
    text.resize(textLength);
    const char *name = NameOf(current, payloadSize);
    const std::size_t room = kDataPackLongestName - std::min(textLength, kDataPackLongestName);
    const std::size_t nameLength = strnlen(name, room + 1);
    if (nameLength > room) {
      continue; // too long for a name: skipped with everything below it
    }
    text.append(name, nameLength);
    if (IsLeaf(current)) {
      TFileName fileName;
      try {
        fileName = TFileName::FromPath(text.c_str(), text.c_str() + text.size());
      } catch (const EInvalidFileName &) {
        continue;
      }
      if (!visitor(fileName, current + kNodeHeaderSize, context)) {
        return false;
      }
    } else if (HasChildren(current)) {
      levels.push_back(TLevel{FirstChild(current), text.size()});
    }
  }
  return true;
}

} // namespace Qelvane
