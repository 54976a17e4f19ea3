#pragma once
// The box a step boundary (a thread body, a hand-over between threads) shows for a failure it
// caught: the engine's exceptions with their message, the out-of-memory failure, and any other
// standard exception with its what() text. The caller chooses the box (caption, source position)
// and whether the exception goes on.
#include "core/runtime/MessageBox.h"

namespace Qelvane {

// Call inside a catch block: shows "Uncatched EException : %1", "NOT ENOUGH MEMORY!" or
// "Uncatched std::exception : %1" for the exception being handled; false, with no box, for an
// exception of any other type.
bool ShowCaughtExceptionBox(const TMessageBoxDescription &box);
// The same in the engine's ignorable error box captioned "Quit game ?" at the source line.
bool ShowCaughtExceptionBox(int32_t sourceLine);

} // namespace Qelvane
