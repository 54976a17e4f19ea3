// Reads one NDF text file into its parsed form (NdfTextSyntax.h): the syntax the text writer
// produces, plus written forms for the values it leaves out (pairs, float2/float4, int2/int3/int4,
// rgba and matrix vectors). The reader checks only the syntax; types, classes and names are the
// compiler's business. After a syntax error (reported with its place) it goes on at the next
// top-level declaration, as compilers do, so that one run reports every independent fault of a
// file; and it refuses nesting deeper than a fixed limit rather than exhausting the stack on
// hostile input.
#pragma once

#include "tools/ndfc/NdfDiagnostics.h"
#include "tools/ndfc/NdfTextSyntax.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Qelvane::Ndfc {

// Deepest nesting of lists, maps, pairs and inline objects a file may use; real data stays far
// below, and the reader's recursion must stay within the stack.
inline constexpr std::uint32_t MaxNdfTextNesting = 200;

// The file's declarations (a named one cut short by a syntax error marked incomplete); errors go
// to the diagnostics under the path. True when the whole file was read without a syntax error.
bool ReadNdfText(std::string_view text, const std::string &path, TNdfTextFile &file,
                 TNdfDiagnostics &diagnostics);

} // namespace Qelvane::Ndfc
