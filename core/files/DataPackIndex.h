// The packed name tree: a read-only prefix tree of path names in one contiguous block, every link
// a byte offset from the node that holds it, so that a data pack's index is read from the file and
// walked in place with no fix-up. Each leaf carries a fixed-size payload (a data pack stores a
// 9-byte entry per file). Names compare without regard to case and use '\' between folders.
//
// Node layout (little-endian, 2-byte aligned): int32 child (> 1 inner node whose first child is
// that many bytes further, 1 inner node without children, 0 leaf whose name follows its payload,
// < 0 leaf whose name is the text that many bytes before the node); int32 next (offset to the
// next sibling, 0 for the last); then the payload (leaves) and the NUL-terminated name segment.
//
// The walks trust the block: a block that comes from outside is first accepted by
// DataPackIndexValidate.
#pragma once

#include <cstdint>
#include <string>

namespace Qelvane {

class TFileName;

// Payload of a data pack's leaf: data offset (uint32), length (uint32), one byte not read.
constexpr std::uint32_t kDataPackEntrySize = 9;
// Longest name a walk hands out: names beyond it are skipped, never cut.
constexpr std::size_t kDataPackLongestName = 4096;

// Checks a block before any walk: every reachable node and its name lie inside the block, every
// link goes forward, no node is reached twice (so every walk ends and visits each node once), and
// each leaf's payload passes the check (when one is given). False on the first fault.
using TDataPackPayloadCheck = bool (*)(const unsigned char *payload, void *context);
bool DataPackIndexValidate(const unsigned char *block, std::uint32_t size,
                           std::uint32_t payloadSize, TDataPackPayloadCheck check = nullptr,
                           void *context = nullptr);

// The payload of the leaf whose full name is the path (searched from the node's sibling list), or
// null.
const unsigned char *DataPackIndexFindFile(const unsigned char *node, const char *path,
                                           std::uint32_t payloadSize);

// The node in whose name the prefix ends (inside it or exactly at its end), or null; collected
// receives the names of the nodes fully passed on the way (it is cleared first).
const unsigned char *DataPackIndexFindPrefix(const unsigned char *node, const char *prefix,
                                             std::string &collected, std::uint32_t payloadSize);

// Visits the leaves of the node's sibling list and of the subtrees below it, in order, with their
// full names (collected text + names down to the leaf); names that are not valid file names are
// skipped. A visitor answering false stops the walk, which then answers false.
using TDataPackIndexVisitor = bool (*)(const TFileName &name, const unsigned char *payload,
                                       void *context);
bool DataPackIndexEnumerate(const unsigned char *node, const std::string &collected,
                            std::uint32_t payloadSize, TDataPackIndexVisitor visitor,
                            void *context);

} // namespace Qelvane
