// The fingerprint of the deterministic state of the simulation after a tick: what every peer of
// a lockstep game must hold alike. It covers the tick, the random generator, the databases'
// counters, the sides, the due tasks, the typed messages still pending and the units' handles and
// saved states in saveable-id order; nothing real-time and nothing of the local player. Two runs
// that agree on every tick's digest agree on the state.
#pragma once

#include "core/runtime/MD5Digest.h"

namespace Qelvane::IA {

class TCrcSaveWriter;
class TWorld;

// Writes the world's deterministic state into the checksum writer (what ComputeStateDigest
// digests), so that other fingerprints can extend it.
void WriteStateDigest(TCrcSaveWriter &writer, const TWorld &world);

// The MD5 of the world's deterministic state (through the checksum save writer).
MD5Digest ComputeStateDigest(const TWorld &world);

} // namespace Qelvane::IA
