// The key of a localised text: an identifier of at most 10 characters of [0-9A-Za-z_] packed
// into 64 bits, 6 bits per character, the first character most significant. No table is
// involved, so keys compare as integers and a dictionary file can store them directly.
#pragma once

#include <cstdint>

namespace Qelvane {

template <typename C> class TQelString;

class TLocalisationToken {
public:
  // Longest identifier a key can hold: ten 6-bit groups fill the low 60 bits.
  static constexpr int kMaxLength = 10;
  // Smallest buffer ToText writes into: the longest identifier or special text plus its NUL.
  static constexpr int kTextBufferSize = 11;

  // The invalid (empty) key, value 0.
  TLocalisationToken() = default;
  // Packs a NUL-terminated identifier; a bad identifier is reported and gives 0.
  explicit TLocalisationToken(const char *text);
  // Packs at most `length` characters, stopping early at a NUL.
  TLocalisationToken(const char *text, int length);
  // A key with the given 64-bit value.
  static TLocalisationToken FromValue(std::uint64_t value);

  std::uint64_t GetValue() const { return Value; }
  // Writes the identifier and a NUL into a buffer of kTextBufferSize bytes or more; returns its
  // length, or 0 when it writes "INVALID!" (value 0) or "RESERVED!" (bits 60 to 63 used).
  int ToText(char *buffer) const;
  // The same text as a program string.
  TQelString<char> ToString() const;

  friend bool operator==(TLocalisationToken a, TLocalisationToken b) { return a.Value == b.Value; }
  friend bool operator!=(TLocalisationToken a, TLocalisationToken b) { return a.Value != b.Value; }
  friend bool operator<(TLocalisationToken a, TLocalisationToken b) { return a.Value < b.Value; }

private:
  void Build(const char *text, int length);

  std::uint64_t Value = 0;
};

static_assert(sizeof(TLocalisationToken) == 8, "a key is stored as one 64-bit value");

} // namespace Qelvane
