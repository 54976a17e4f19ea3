#include "core/runtime/MD5Digest.h"

#include "core/runtime/AsciiCase.h"
#include "core/runtime/QelString.h"

#include <cstring>

namespace Qelvane {

namespace {

constexpr unsigned char kPadding[64] = {0x80};
constexpr char kHexDigits[] = "0123456789abcdef";

// Per-round shift amounts and sine-derived constants of RFC 1321.
constexpr int kShifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                             5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                             4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                             6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
constexpr std::uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

std::uint32_t LoadLittle32(const unsigned char *p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void StoreLittle32(unsigned char *p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

std::uint32_t RotateLeft(std::uint32_t v, int n) {
  return (v << n) | (v >> (32 - n));
}

// Byte-wise loads make the transform independent of the input's alignment.
void Transform(std::uint32_t state[4], const unsigned char block[64]) {
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i) {
    x[i] = LoadLittle32(block + 4 * i);
  }
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (b & d) | (c & ~d);
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    const std::uint32_t rotated = RotateLeft(a + f + kSines[i] + x[g], kShifts[i]);
    a = d;
    d = c;
    c = b;
    b = b + rotated;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

} // namespace

std::uint32_t MD5Digest::Word(int index) const {
  return LoadLittle32(Bytes + 4 * index);
}

bool MD5Digest::IsNull() const {
  for (unsigned char b : Bytes) {
    if (b != 0) {
      return false;
    }
  }
  return true;
}

void MD5Digest::ToText(char *buffer) const {
  for (int i = 0; i < 16; ++i) {
    buffer[2 * i] = kHexDigits[Bytes[i] >> 4];
    buffer[2 * i + 1] = kHexDigits[Bytes[i] & 0x0F];
  }
}

bool MD5Digest::TryToText(char *buffer) const {
  if (IsNull()) {
    return false;
  }
  ToText(buffer);
  return true;
}

MD5Digest MD5Digest::FromText(const char *text) {
  if (text == nullptr) {
    return MD5Digest{};
  }
  // strnlen: a short text must not be read past its terminator.
  return FromText(text, strnlen(text, kTextLength));
}

MD5Digest MD5Digest::FromText(const char *text, std::size_t length) {
  MD5Digest digest;
  if (text == nullptr || length < kTextLength) {
    return digest;
  }
  for (std::size_t i = 0; i < 16; ++i) {
    const int high = AsciiHexDigitValue(text[2 * i]);
    const int low = AsciiHexDigitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) {
      return MD5Digest{};
    }
    digest.Bytes[i] = static_cast<unsigned char>((high << 4) | low);
  }
  return digest;
}

MD5Digest MD5Digest::FromText(const TQelString<char> &text) {
  return FromText(text.c_str(), text.length());
}

bool operator==(const MD5Digest &a, const MD5Digest &b) {
  return std::memcmp(a.Bytes, b.Bytes, sizeof a.Bytes) == 0;
}

bool operator<(const MD5Digest &a, const MD5Digest &b) {
  for (int i = 0; i < 4; ++i) {
    if (a.Word(i) != b.Word(i)) {
      return a.Word(i) < b.Word(i);
    }
  }
  return false;
}

void MD5Init(MD5Context &context) {
  context.BitCount = 0;
  context.State[0] = 0x67452301u;
  context.State[1] = 0xEFCDAB89u;
  context.State[2] = 0x98BADCFEu;
  context.State[3] = 0x10325476u;
  std::memset(context.Buffer, 0, sizeof context.Buffer);
}

void MD5Update(MD5Context &context, const void *bytes, std::ptrdiff_t count) {
  if (count <= 0) {
    return;
  }
  const auto *input = static_cast<const unsigned char *>(bytes);
  std::size_t remaining = static_cast<std::size_t>(count);
  std::size_t used = static_cast<std::size_t>((context.BitCount >> 3) & 63u);
  context.BitCount += static_cast<std::uint64_t>(remaining) * 8u;

  if (used != 0) {
    const std::size_t room = 64 - used;
    if (remaining < room) {
      std::memcpy(context.Buffer + used, input, remaining);
      return;
    }
    std::memcpy(context.Buffer + used, input, room);
    Transform(context.State, context.Buffer);
    input += room;
    remaining -= room;
  }
  while (remaining >= 64) {
    Transform(context.State, input);
    input += 64;
    remaining -= 64;
  }
  std::memcpy(context.Buffer, input, remaining);
}

void MD5Final(MD5Context &context, MD5Digest &digest) {
  unsigned char length[8];
  StoreLittle32(length, static_cast<std::uint32_t>(context.BitCount));
  StoreLittle32(length + 4, static_cast<std::uint32_t>(context.BitCount >> 32));
  const std::size_t used = static_cast<std::size_t>((context.BitCount >> 3) & 63u);
  const std::size_t padding = used < 56 ? 56 - used : 120 - used;
  MD5Update(context, kPadding, static_cast<std::ptrdiff_t>(padding));
  MD5Update(context, length, 8);
  for (int i = 0; i < 4; ++i) {
    StoreLittle32(digest.Bytes + 4 * i, context.State[i]);
  }
}

MD5Digest ComputeMD5(const void *bytes, std::size_t count) {
  MD5Context context;
  MD5Init(context);
  MD5Update(context, bytes, static_cast<std::ptrdiff_t>(count));
  MD5Digest digest;
  MD5Final(context, digest);
  return digest;
}

MD5Digest ComputeMD5OfText(const std::string &text) {
  return ComputeMD5(text.data(), text.size());
}

MD5Digest ComputeMD5OfText(const std::u16string &text) {
  MD5Context context;
  MD5Init(context);
  for (char16_t unit : text) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(unit & 0xFF),
                                    static_cast<unsigned char>(unit >> 8)};
    MD5Update(context, bytes, 2);
  }
  MD5Digest digest;
  MD5Final(context, digest);
  return digest;
}

MD5Digest ComputeMD5OfText(const TQelString<char> &text) {
  return ComputeMD5(text.c_str(), text.length());
}

MD5Digest ComputeMD5OfText(const TQelString<char16_t> &text) {
  return ComputeMD5OfText(text.ToStdString());
}

} // namespace Qelvane
