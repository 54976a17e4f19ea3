#pragma once
// The two pools that hold the blocks of program strings, one per width, and their life: created
// at core start-up (or by the first string built before it), ended at the very end of the
// process. Once a pool has ended, releasing a string of its width does nothing, so strings of
// static objects destroyed afterwards are harmless. Private to the program-string code.
#include <cstddef>

namespace Qelvane::StringPool {

// Creates the pool of a width when it does not exist yet (also after it has ended).
void Create(bool wide);
// Ends the pool of a width: texts of blocks still in use are destroyed, chunks given back.
void Release(bool wide);
// True while the pool of a width exists.
bool Exists(bool wide);
// A block for one string block of the width; creates the pool on first use. A string built after
// the pool has ended gets a block of its own that is never given back.
void *AllocateBlock(bool wide);
// Gives a block back to the pool of its width.
void FreeBlock(bool wide, void *block) noexcept;

} // namespace Qelvane::StringPool
