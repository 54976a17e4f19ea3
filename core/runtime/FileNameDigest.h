// Digests of file names: CRC-64 keys of texture names and sound descriptors and MD5 keys of
// generated files are taken of the path rendered with '\' and lower-cased, so they do not depend
// on the alias, the spelling's case or the separators the name was written with. They are
// stored, so the rendering is byte-exact.
#pragma once

#include <cstdint>

namespace Qelvane {

class TFileName;
struct MD5Digest;
struct MD5Context;

// CRC-64 of the lower-cased path (no alias, '\' between components).
std::uint64_t Crc64OfFileName(const TFileName &name);
// MD5 of the same bytes.
MD5Digest MD5OfFileName(const TFileName &name);
// Feeds the name's identity to a digest: the marker 0xFACAB0B0, then each component id from the
// leaf up to the root (excluded), as little-endian 32-bit words.
void FeedFileNameDigest(MD5Context &context, const TFileName &name);

} // namespace Qelvane
