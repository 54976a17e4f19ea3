// Splits NDF text into tokens for the reader: UTF-8 with or without a byte-order mark, CR LF or LF
// line ends, "//" line comments and "/* */" block comments. Literal forms that the text writer
// glues together ("GUID:{...}", "md5:...", "$/A/B", "-inf") come out as single tokens, so the
// reader never has to look at characters. A malformed literal is reported at its first character
// and becomes an error token; reading goes on after it, so that later faults are found too.
#pragma once

#include "tools/ndfc/NdfDiagnostics.h"
#include "tools/ndfc/NdfTextSyntax.h"

#include <string>
#include <string_view>
#include <vector>

namespace Qelvane::Ndfc {

enum class ENdfTokenKind {
  End,        // the end of the text
  Error,      // a malformed literal (already reported)
  Identifier, // [A-Za-z_][A-Za-z0-9_]*, possibly followed by "/segment" parts (a relative name)
  Name,       // "$/segment/..."
  Integer,
  Real,
  String,     // Text holds the contents with '' turned into '
  Token,      // Text holds the characters between the double quotes
  Guid,       // Text holds the 32 hexadecimal digits
  Digest,     // Text holds the hexadecimal digits
  LeftParen,
  RightParen,
  LeftBracket,
  RightBracket,
  Comma,
  Equals,
};

struct TNdfToken {
  ENdfTokenKind Kind = ENdfTokenKind::End;
  TSourcePosition Position;
  std::string Text;
};

// The tokens of the text, ending with an End token; each malformed literal is an Error token
// (reported to the diagnostics under the file name).
std::vector<TNdfToken> TokenizeNdfText(std::string_view text, const std::string &file,
                                       TNdfDiagnostics &diagnostics);

// How a token is named in error messages ("')'", "identifier 'Foo'", "end of file").
std::string DescribeNdfToken(const TNdfToken &token);

} // namespace Qelvane::Ndfc
