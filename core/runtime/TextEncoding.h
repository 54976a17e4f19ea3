// The text encodings a byte-order mark can announce, and their detection at the start of a
// stream. Text files the engine reads (.INI settings) are UTF-8, with or without a mark; the
// detection lets a reader refuse the other encodings instead of misreading them.
#pragma once

#include <cstdint>

namespace Qelvane {

class TStream;

// Encoding identifiers; any other value reads as TextEncodingUtf8.
enum ETextEncoding : int {
  TextEncodingUtf8 = 0,
  TextEncodingUtf16LE = 1,
  TextEncodingUtf16BE = 2,
  TextEncodingUtf32LE = 3,
  TextEncodingUtf32BE = 4,
};

// "utf-8", "utf-le-16", "utf-be-16", "utf-le-32" or "utf-be-32".
const char *TextEncodingName(int id);
const char16_t *TextEncodingNameWide(int id);

// The byte-order mark of the encoding and its length in bytes (3, 2, 2, 4, 4).
const std::uint8_t *TextEncodingBom(int id, std::uint32_t &length);

// Reads up to 4 bytes from the start of the stream and answers the first encoding, in identifier
// order, whose mark they begin with; the stream is left after that mark, or at 0 with
// TextEncodingUtf8 when none matches. FF FE 00 00 answers TextEncodingUtf16LE, which is tried
// before TextEncodingUtf32LE.
int DetectTextEncoding(TStream &stream);

} // namespace Qelvane
