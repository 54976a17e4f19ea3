// Packing and unpacking of the online service's binary messages, driven by format strings such as
// "BBHLLL" or "#v#v#vL": one letter per field, every multi-byte value most significant byte
// first. The packer is a variadic template, so every value keeps its type: each argument is checked
// against its letter at run time, and a letter the argument cannot fill (a 64-bit value for "L", a
// number where "#v" wants an address, a missing or surplus argument) fails with kPackBadFormat
// instead of reading the wrong bytes. Fields are written or read one by one through the buffer;
// the first failing field stops the work and leaves the earlier fields written.
//
// Letters (packing takes / unpacking stores into):
//   B b   one byte, the low 8 bits         / an 8-bit variable
//   a     one byte, 1 for a nonzero value  / a bool (true for any nonzero byte)
//   H h   2 bytes, the low 16 bits         / a 16-bit variable
//   I L i l  4 bytes                       / a 32-bit variable
//   Q q   8 bytes                          / a 64-bit variable
//   f d   IEEE single / double pattern     / a float / a double
//   s     4-byte length, then the bytes    / a std::string (address of one in both directions)
//   #c    a count N then a text: 2-byte length L, then L bytes (needs L + 1 <= N) / a count N then
//         a char array of N bytes, filled with a terminated text
//   #v    a count N then an address: exactly N raw bytes, no length
// Upper and lower case letters give the same bytes: the case only records the field's intent.
#pragma once

#include "network/transport/FixedBuffer.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Qelvane::Network {

// Largest count a '#' field may take: its texts carry a 16-bit length.
inline constexpr std::uint32_t kLargestCountedField = 65535;

// The IEEE binary32 pattern of the value rounded to single precision, computed arithmetically so
// that the wire form does not depend on the machine; zero of either sign is all zeros, and values
// that are not finite normal numbers travel as their own pattern.
std::uint32_t EncodeSingleField(double value);
// The IEEE binary64 pattern of the value, the same way.
std::uint64_t EncodeDoubleField(double value);
// The value of a binary32 pattern.
float DecodeSingleField(std::uint32_t bits);
// The value of a binary64 pattern.
double DecodeDoubleField(std::uint64_t bits);

namespace PackingDetail {

// Packing runs field by field through small steps: forced inline, the whole walk of one call folds
// into straight code over the argument types.
#define QEL_PACK_STEP [[gnu::always_inline]] inline

template <class T> constexpr bool kIsNumber = std::is_arithmetic_v<T> || std::is_enum_v<T>;
template <class T> constexpr bool kIsString = std::is_same_v<std::remove_cv_t<T>, std::string>;
// Raw bytes may be copied from or into plain data only, never into an object such as a string.
template <class P>
constexpr bool kIsRawPointer = std::is_pointer_v<P> &&
                               (std::is_void_v<std::remove_pointer_t<P>> ||
                                std::is_trivially_copyable_v<std::remove_pointer_t<P>>);
template <class P>
constexpr bool kIsWritableRawPointer =
    kIsRawPointer<P> && !std::is_const_v<std::remove_pointer_t<P>>;

template <class T> QEL_PACK_STEP constexpr std::uint64_t Bits(T value) {
  if constexpr (std::is_enum_v<T>) {
    return static_cast<std::uint64_t>(static_cast<std::underlying_type_t<T>>(value));
  } else {
    return static_cast<std::uint64_t>(value);
  }
}

QEL_PACK_STEP std::uint16_t BigEndian16(std::uint16_t value) {
  return std::endian::native == std::endian::little ? __builtin_bswap16(value) : value;
}
QEL_PACK_STEP std::uint32_t BigEndian32(std::uint32_t value) {
  return std::endian::native == std::endian::little ? __builtin_bswap32(value) : value;
}
QEL_PACK_STEP std::uint64_t BigEndian64(std::uint64_t value) {
  return std::endian::native == std::endian::little ? __builtin_bswap64(value) : value;
}

template <class TWriter> QEL_PACK_STEP std::int32_t Put8(TWriter &writer, std::uint64_t value) {
  const auto wire = static_cast<std::uint8_t>(value);
  return writer.WriteBytes(&wire, 1);
}
template <class TWriter> QEL_PACK_STEP std::int32_t Put16(TWriter &writer, std::uint64_t value) {
  const std::uint16_t wire = BigEndian16(static_cast<std::uint16_t>(value));
  return writer.WriteBytes(&wire, 2);
}
template <class TWriter> QEL_PACK_STEP std::int32_t Put32(TWriter &writer, std::uint64_t value) {
  const std::uint32_t wire = BigEndian32(static_cast<std::uint32_t>(value));
  return writer.WriteBytes(&wire, 4);
}
template <class TWriter> QEL_PACK_STEP std::int32_t Put64(TWriter &writer, std::uint64_t value) {
  const std::uint64_t wire = BigEndian64(value);
  return writer.WriteBytes(&wire, 8);
}

template <class TReader> QEL_PACK_STEP std::int32_t Get8(TReader &reader, std::uint64_t &value) {
  std::uint8_t wire = 0;
  const std::int32_t result = reader.ReadBytes(&wire, 1);
  value = wire;
  return result;
}
template <class TReader> QEL_PACK_STEP std::int32_t Get16(TReader &reader, std::uint64_t &value) {
  std::uint16_t wire = 0;
  const std::int32_t result = reader.ReadBytes(&wire, 2);
  value = BigEndian16(wire);
  return result;
}
template <class TReader> QEL_PACK_STEP std::int32_t Get32(TReader &reader, std::uint64_t &value) {
  std::uint32_t wire = 0;
  const std::int32_t result = reader.ReadBytes(&wire, 4);
  value = BigEndian32(wire);
  return result;
}
template <class TReader> QEL_PACK_STEP std::int32_t Get64(TReader &reader, std::uint64_t &value) {
  std::uint64_t wire = 0;
  const std::int32_t result = reader.ReadBytes(&wire, 8);
  value = BigEndian64(wire);
  return result;
}

// Where the walk through a format stands: the next letter, and the count of a '#' field whose
// address is the next argument.
struct TCursor {
  const char *Format;
  std::int32_t Result = kPackSuccess;
  bool CountTaken = false;
  std::uint32_t Count = 0;

  // Takes the count of a '#' field; false (bad format) for a count that is not a number in range.
  template <class T> QEL_PACK_STEP bool TakeCount(T count) {
    ++Format;
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      const std::uint64_t bits = Bits(count);
      const bool negative = std::is_signed_v<T> && static_cast<std::int64_t>(bits) < 0;
      if (!negative && bits <= kLargestCountedField) {
        Count = static_cast<std::uint32_t>(bits);
        CountTaken = true;
        return true;
      }
    }
    return Fail(kPackBadFormat);
  }
  QEL_PACK_STEP bool Fail(std::int32_t result) {
    Result = result;
    return false;
  }
  // The result once every argument was taken: a letter or a count left over is a bad format.
  QEL_PACK_STEP std::int32_t Finish() const {
    if (Result != kPackSuccess) {
      return Result;
    }
    return *Format == '\0' && !CountTaken ? kPackSuccess : kPackBadFormat;
  }
};

template <class TWriter, class T>
QEL_PACK_STEP std::int32_t PackValue(TWriter &writer, char letter, T value) {
  if constexpr (kIsNumber<T> && !std::is_floating_point_v<T>) {
    const std::uint64_t bits = Bits(value);
    constexpr bool kFitsThirtyTwoBits = sizeof(T) <= 4;
    switch (letter) {
    case 'B':
    case 'b':
      return kFitsThirtyTwoBits ? Put8(writer, bits) : kPackBadFormat;
    case 'a':
      return Put8(writer, bits != 0 ? 1 : 0);
    case 'H':
    case 'h':
      return kFitsThirtyTwoBits ? Put16(writer, bits) : kPackBadFormat;
    case 'I':
    case 'L':
    case 'i':
    case 'l':
      return kFitsThirtyTwoBits ? Put32(writer, bits) : kPackBadFormat;
    case 'Q':
    case 'q':
      return Put64(writer, bits);
    default:
      return kPackBadFormat;
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (letter == 'f') {
      return Put32(writer, EncodeSingleField(static_cast<double>(value)));
    }
    if (letter == 'd') {
      return Put64(writer, EncodeDoubleField(static_cast<double>(value)));
    }
    return kPackBadFormat;
  } else if constexpr (std::is_pointer_v<T> && kIsString<std::remove_pointer_t<T>>) {
    if (letter != 's' || value == nullptr || value->size() > 0xFFFFFFFFu) {
      return kPackBadFormat;
    }
    const auto length = static_cast<std::uint32_t>(value->size());
    const std::int32_t result = Put32(writer, length);
    return result != kPackSuccess ? result : writer.WriteBytes(value->data(), length);
  } else {
    return kPackBadFormat;
  }
}

template <class TWriter, class T>
QEL_PACK_STEP std::int32_t PackCounted(TWriter &writer, char letter, std::uint32_t count,
                                       T pointer) {
  if constexpr (kIsRawPointer<T>) {
    if (letter == 'v') {
      if (count != 0 && pointer == nullptr) {
        return kPackBadFormat;
      }
      return writer.WriteBytes(pointer, count);
    }
    if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
      if (letter == 'c' && pointer != nullptr) {
        // Looks no further than the declared size: a text without its terminator there is too
        // long, whatever follows it in memory.
        const void *end = std::memchr(pointer, '\0', count);
        const std::uint32_t length =
            end != nullptr ? static_cast<std::uint32_t>(static_cast<const char *>(end) - pointer)
                           : count;
        if (length + 1 > count) {
          return kPackBadFormat;
        }
        const std::int32_t result = Put16(writer, length);
        return result != kPackSuccess ? result : writer.WriteBytes(pointer, length);
      }
    }
  }
  return kPackBadFormat;
}

template <class TReader, class T>
QEL_PACK_STEP std::int32_t UnpackValue(TReader &reader, char letter, T *destination) {
  if (destination == nullptr) {
    return kPackBadFormat;
  }
  std::uint64_t bits = 0;
  std::int32_t result = kPackBadFormat;
  if constexpr (std::is_same_v<T, bool>) {
    if (letter == 'a') {
      result = Get8(reader, bits);
      if (result == kPackSuccess) {
        *destination = bits != 0;
      }
    }
    return result;
  } else if constexpr (std::is_integral_v<T>) {
    switch (letter) {
    case 'B':
    case 'b':
      result = sizeof(T) == 1 ? Get8(reader, bits) : kPackBadFormat;
      break;
    case 'H':
    case 'h':
      result = sizeof(T) == 2 ? Get16(reader, bits) : kPackBadFormat;
      break;
    case 'I':
    case 'L':
    case 'i':
    case 'l':
      result = sizeof(T) == 4 ? Get32(reader, bits) : kPackBadFormat;
      break;
    case 'Q':
    case 'q':
      result = sizeof(T) == 8 ? Get64(reader, bits) : kPackBadFormat;
      break;
    default:
      break;
    }
    if (result == kPackSuccess) {
      *destination = static_cast<T>(bits);
    }
    return result;
  } else if constexpr (std::is_same_v<T, float>) {
    if (letter == 'f' && (result = Get32(reader, bits)) == kPackSuccess) {
      *destination = DecodeSingleField(static_cast<std::uint32_t>(bits));
    }
    return result;
  } else if constexpr (std::is_same_v<T, double>) {
    if (letter == 'd' && (result = Get64(reader, bits)) == kPackSuccess) {
      *destination = DecodeDoubleField(bits);
    }
    return result;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (letter != 's') {
      return result;
    }
    result = Get32(reader, bits);
    if (result != kPackSuccess) {
      return result;
    }
    // The length comes from outside: checked against the bytes before anything is reserved.
    if (bits > reader.GetRemainingSize()) {
      return kPackTooFewBytes;
    }
    destination->resize(static_cast<std::size_t>(bits));
    return reader.ReadBytes(destination->data(), static_cast<std::uint32_t>(bits));
  } else {
    return result;
  }
}

template <class TReader, class T>
QEL_PACK_STEP std::int32_t UnpackCounted(TReader &reader, char letter, std::uint32_t count,
                                         T pointer) {
  if constexpr (kIsWritableRawPointer<T>) {
    if (letter == 'v') {
      if (count != 0 && pointer == nullptr) {
        return kPackBadFormat;
      }
      return reader.ReadBytes(pointer, count);
    }
    if constexpr (std::is_same_v<std::remove_pointer_t<T>, char>) {
      if (letter == 'c' && pointer != nullptr) {
        std::uint64_t length = 0;
        const std::int32_t result = Get16(reader, length);
        if (result != kPackSuccess) {
          return result;
        }
        if (length + 1 > count) {
          return kPackBadFormat;
        }
        const std::int32_t body = reader.ReadBytes(pointer, static_cast<std::uint32_t>(length));
        if (body == kPackSuccess) {
          pointer[length] = '\0';
        }
        return body;
      }
    }
  }
  return kPackBadFormat;
}

// Takes one argument at the cursor: the count of a '#' field, the address of a '#' field (done
// by counted), or one field (done by single).
template <class T, class TCounted, class TSingle>
QEL_PACK_STEP bool TakeArgument(TCursor &cursor, T argument, TCounted counted, TSingle single) {
  std::int32_t result;
  if (cursor.CountTaken) {
    cursor.CountTaken = false;
    result = counted(*cursor.Format, cursor.Count, argument);
  } else if (*cursor.Format == '#') {
    return cursor.TakeCount(argument);
  } else {
    result = single(*cursor.Format, argument);
  }
  if (result != kPackSuccess) {
    return cursor.Fail(result);
  }
  ++cursor.Format;
  return true;
}

// Gives the arguments to the step in order while it succeeds.
template <class TStep, class TTuple, std::size_t... TIndex>
QEL_PACK_STEP void TakeArguments(TCursor &cursor, const TTuple &arguments, TStep &step,
                                 std::index_sequence<TIndex...>) {
  static_cast<void>((step(cursor, std::get<TIndex>(arguments)) && ...));
}

// Walks the format with the arguments in order, each taken by the step, stopping at the first
// failure; the result code.
template <class TStep, class... TArgs>
QEL_PACK_STEP std::int32_t WalkFormat(const char *format, const std::tuple<TArgs...> &arguments,
                                      TStep step) {
  if (format == nullptr) {
    return kPackBadFormat;
  }
  TCursor cursor{format};
  TakeArguments(cursor, arguments, step, std::index_sequence_for<TArgs...>());
  return cursor.Finish();
}

// What a letter can take at all: numbers, strings by address, addresses of plain data.
template <class T>
constexpr bool kIsPackable = kIsNumber<T> ||
                             (std::is_pointer_v<T> &&
                              (kIsString<std::remove_pointer_t<T>> || kIsRawPointer<T>));
// What unpacking can take: counts, and addresses of numbers, strings and plain data.
template <class T>
constexpr bool kIsUnpackable = (kIsNumber<T> && !std::is_floating_point_v<T>) ||
                               (std::is_pointer_v<T> &&
                                !std::is_const_v<std::remove_pointer_t<T>> &&
                                (kIsString<std::remove_pointer_t<T>> || kIsRawPointer<T>));

#undef QEL_PACK_STEP

} // namespace PackingDetail

// Packs the values of a tuple in format order; the first nonzero result code, or 0.
template <class TWriter, class... TArgs>
[[gnu::always_inline]] inline std::int32_t PackArgs(TWriter &writer, const char *format,
                                                    const std::tuple<TArgs...> &arguments) {
  static_assert((PackingDetail::kIsPackable<TArgs> && ...),
                "pack arguments are numbers, string addresses or addresses of plain data");
  return PackingDetail::WalkFormat(
      format, arguments,
      [&](PackingDetail::TCursor & cursor, auto argument) __attribute__((always_inline)) {
        return PackingDetail::TakeArgument(
            cursor, argument,
            [&](char letter, std::uint32_t count, auto pointer) __attribute__((always_inline)) {
              return PackingDetail::PackCounted(writer, letter, count, pointer);
            },
            [&](char letter, auto value) __attribute__((always_inline)) {
              return PackingDetail::PackValue(writer, letter, value);
            });
      });
}

// Packs the values in format order through the writer's WriteBytes; the first nonzero result
// code, or 0. Fields packed before a failure stay written. Inlined at each call, so a literal
// format folds away and a record packs like hand-written code.
template <class TWriter, class... TArgs>
[[gnu::always_inline]] inline std::int32_t Pack(TWriter &writer, const char *format,
                                                TArgs... arguments) {
  return PackArgs(writer, format, std::tuple<TArgs...>(arguments...));
}

// Unpacks fields in format order into the variables whose addresses follow the format (a count
// before each '#' field's address); the first nonzero result code, or 0. Fields unpacked before a
// failure stay stored.
template <class TReader, class... TArgs>
[[gnu::always_inline]] inline std::int32_t UnpackArgs(TReader &reader, const char *format,
                                                      const std::tuple<TArgs...> &arguments) {
  static_assert((PackingDetail::kIsUnpackable<TArgs> && ...),
                "unpack arguments are counts and addresses of variables");
  return PackingDetail::WalkFormat(
      format, arguments,
      [&](PackingDetail::TCursor & cursor, auto argument) __attribute__((always_inline)) {
        return PackingDetail::TakeArgument(
            cursor, argument,
            [&](char letter, std::uint32_t count, auto pointer) __attribute__((always_inline)) {
              return PackingDetail::UnpackCounted(reader, letter, count, pointer);
            },
            [&](char letter, auto destination) __attribute__((always_inline))->std::int32_t {
              if constexpr (std::is_pointer_v<decltype(destination)>) {
                return PackingDetail::UnpackValue(reader, letter, destination);
              } else {
                return kPackBadFormat;
              }
            });
      });
}

// The fields of the reader in format order, as UnpackArgs.
template <class TReader, class... TArgs>
[[gnu::always_inline]] inline std::int32_t Unpack(TReader &reader, const char *format,
                                                  TArgs... arguments) {
  return UnpackArgs(reader, format, std::tuple<TArgs...>(arguments...));
}

} // namespace Qelvane::Network
