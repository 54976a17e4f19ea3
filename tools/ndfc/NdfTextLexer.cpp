#include "tools/ndfc/NdfTextLexer.h"

#include <cstdio>

namespace Qelvane::Ndfc {

namespace {

constexpr std::string_view NdfLexerByteOrderMark = "\xEF\xBB\xBF";
// Hexadecimal digits of a GUID and of an MD5 digest.
constexpr std::size_t NdfLexerHexDigitCount = 32;

bool IsNdfIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNdfIdentifierPart(char c) {
  return IsNdfIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool IsNdfDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsNdfHexDigit(char c) {
  return IsNdfDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

class TNdfLexer {
public:
  TNdfLexer(std::string_view text, const std::string &file, TNdfDiagnostics &diagnostics)
      : Text(text), File(file), Diagnostics(diagnostics) {
    if (Text.substr(0, NdfLexerByteOrderMark.size()) == NdfLexerByteOrderMark) {
      At = NdfLexerByteOrderMark.size();
    }
  }

  std::vector<TNdfToken> Run() {
    std::vector<TNdfToken> tokens;
    for (;;) {
      TNdfToken token = Next();
      const ENdfTokenKind kind = token.Kind;
      tokens.push_back(std::move(token));
      if (kind == ENdfTokenKind::End) {
        return tokens;
      }
      if (kind == ENdfTokenKind::Error) {
        SkipRestOfWord();
      }
    }
  }

private:
  char Peek(std::size_t ahead = 0) const {
    return At + ahead < Text.size() ? Text[At + ahead] : '\0';
  }
  bool AtEnd() const { return At >= Text.size(); }

  void Advance() {
    const char c = Text[At++];
    if (c == '\n') {
      ++Position.Line;
      Position.Column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r') {
      // Continuation bytes belong to the character before: columns count characters.
      ++Position.Column;
    }
  }

  TNdfToken Fail(TSourcePosition where, const std::string &message) {
    Diagnostics.Error(File, where, message);
    return TNdfToken{ENdfTokenKind::Error, where, {}};
  }

  // Skips blanks and comments; false after reporting an unterminated comment.
  bool SkipBlanks(TNdfToken &error) {
    for (;;) {
      const char c = Peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        Advance();
      } else if (c == '/' && Peek(1) == '/') {
        while (!AtEnd() && Peek() != '\n') {
          Advance();
        }
      } else if (c == '/' && Peek(1) == '*') {
        const TSourcePosition start = Position;
        Advance();
        Advance();
        while (!AtEnd() && !(Peek() == '*' && Peek(1) == '/')) {
          Advance();
        }
        if (AtEnd()) {
          error = Fail(start, "unterminated comment");
          return false;
        }
        Advance();
        Advance();
      } else {
        return true;
      }
    }
  }

  TNdfToken Next() {
    TNdfToken error;
    if (!SkipBlanks(error)) {
      return error;
    }
    TNdfToken token;
    token.Position = Position;
    TokenStart = At;
    if (AtEnd()) {
      token.Kind = ENdfTokenKind::End;
      return token;
    }
    const char c = Peek();
    switch (c) {
    case '(':
      return Single(token, ENdfTokenKind::LeftParen);
    case ')':
      return Single(token, ENdfTokenKind::RightParen);
    case '[':
      return Single(token, ENdfTokenKind::LeftBracket);
    case ']':
      return Single(token, ENdfTokenKind::RightBracket);
    case ',':
      return Single(token, ENdfTokenKind::Comma);
    case '=':
      return Single(token, ENdfTokenKind::Equals);
    case '\'':
      return QuotedString(token);
    case '"':
      return LocalisationKey(token);
    case '$':
      return AbsoluteName(token);
    default:
      break;
    }
    if (IsNdfDigit(c) || (c == '-' && (IsNdfDigit(Peek(1)) || IsNdfIdentifierStart(Peek(1))))) {
      return Number(token);
    }
    if (IsNdfIdentifierStart(c)) {
      return Identifier(token);
    }
    char text[48];
    if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F) {
      std::snprintf(text, sizeof(text), "unexpected character '%c'", c);
    } else {
      std::snprintf(text, sizeof(text), "unexpected byte 0x%02X",
                    static_cast<unsigned>(static_cast<unsigned char>(c)));
    }
    return Fail(token.Position, text);
  }

  // After a malformed literal: the rest of it up to a blank or a punctuation mark, so that reading
  // goes on at the next token rather than inside the fault (at least one character is passed).
  void SkipRestOfWord() {
    if (At == TokenStart && !AtEnd()) {
      Advance();
    }
    static constexpr std::string_view boundaries = " \t\r\n()[],=";
    while (!AtEnd() && boundaries.find(Peek()) == std::string_view::npos) {
      Advance();
    }
  }

  TNdfToken Single(TNdfToken &token, ENdfTokenKind kind) {
    token.Kind = kind;
    token.Text.assign(1, Peek());
    Advance();
    return token;
  }

  TNdfToken QuotedString(TNdfToken &token) {
    Advance();
    for (;;) {
      if (AtEnd()) {
        return Fail(token.Position, "unterminated string");
      }
      const char c = Peek();
      Advance();
      if (c == '\'') {
        if (Peek() != '\'') {
          break;
        }
        Advance();
      }
      token.Text.push_back(c);
    }
    token.Kind = ENdfTokenKind::String;
    return token;
  }

  TNdfToken LocalisationKey(TNdfToken &token) {
    Advance();
    while (!AtEnd() && Peek() != '"' && Peek() != '\n') {
      token.Text.push_back(Peek());
      Advance();
    }
    if (Peek() != '"') {
      return Fail(token.Position, "unterminated localisation key");
    }
    Advance();
    token.Kind = ENdfTokenKind::Token;
    return token;
  }

  // A segment of a name: identifier characters.
  bool NameSegment(std::string &text) {
    if (!IsNdfIdentifierPart(Peek())) {
      return false;
    }
    while (IsNdfIdentifierPart(Peek())) {
      text.push_back(Peek());
      Advance();
    }
    return true;
  }

  // "/segment" parts after the first segment; a "//" is a comment, not a part.
  void NameParts(std::string &text) {
    while (Peek() == '/' && IsNdfIdentifierPart(Peek(1))) {
      text.push_back('/');
      Advance();
      NameSegment(text);
    }
  }

  TNdfToken AbsoluteName(TNdfToken &token) {
    token.Text.push_back('$');
    Advance();
    if (Peek() != '/' || !IsNdfIdentifierPart(Peek(1))) {
      return Fail(token.Position, "a database name starts with \"$/\" and a segment");
    }
    NameParts(token.Text);
    token.Kind = ENdfTokenKind::Name;
    return token;
  }

  TNdfToken Number(TNdfToken &token) {
    if (Peek() == '-') {
      token.Text.push_back('-');
      Advance();
      if (IsNdfIdentifierStart(Peek())) {
        std::string word;
        NameSegment(word);
        if (word != "inf" && word != "nan") {
          return Fail(token.Position, "'-' must be followed by a number");
        }
        token.Text += word;
        token.Kind = ENdfTokenKind::Real;
        return token;
      }
    }
    bool real = false;
    Digits(token.Text);
    if (Peek() == '.') {
      real = true;
      token.Text.push_back('.');
      Advance();
      Digits(token.Text);
    }
    if (Peek() == 'e' || Peek() == 'E') {
      real = true;
      token.Text.push_back(Peek());
      Advance();
      if (Peek() == '+' || Peek() == '-') {
        token.Text.push_back(Peek());
        Advance();
      }
      if (!IsNdfDigit(Peek())) {
        return Fail(token.Position, "exponent without digits in number '" + token.Text + "'");
      }
      Digits(token.Text);
    }
    if (IsNdfIdentifierPart(Peek()) || Peek() == '.') {
      return Fail(token.Position, "malformed number '" + token.Text + Peek() + "'");
    }
    token.Kind = real ? ENdfTokenKind::Real : ENdfTokenKind::Integer;
    return token;
  }

  void Digits(std::string &text) {
    while (IsNdfDigit(Peek())) {
      text.push_back(Peek());
      Advance();
    }
  }

  TNdfToken Identifier(TNdfToken &token) {
    NameSegment(token.Text);
    if (Peek() == ':' && token.Text == "GUID") {
      return GuidLiteral(token);
    }
    if (Peek() == ':' && token.Text == "md5") {
      return DigestLiteral(token);
    }
    NameParts(token.Text);
    token.Kind = ENdfTokenKind::Identifier;
    return token;
  }

  // "{" 8-4-4-4-12 hexadecimal digits "}".
  TNdfToken GuidLiteral(TNdfToken &token) {
    static constexpr std::size_t groups[] = {8, 4, 4, 4, 12};
    Advance();
    token.Text.clear();
    bool good = Peek() == '{';
    if (good) {
      Advance();
    }
    for (std::size_t group = 0; good && group < std::size(groups); ++group) {
      if (group != 0) {
        good = Peek() == '-';
        if (!good) {
          break;
        }
        Advance();
      }
      for (std::size_t i = 0; good && i < groups[group]; ++i) {
        good = IsNdfHexDigit(Peek());
        if (good) {
          token.Text.push_back(Peek());
          Advance();
        }
      }
    }
    if (!good || Peek() != '}') {
      return Fail(token.Position,
                  "malformed GUID: expected GUID:{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
    }
    Advance();
    token.Kind = ENdfTokenKind::Guid;
    return token;
  }

  TNdfToken DigestLiteral(TNdfToken &token) {
    Advance();
    token.Text.clear();
    while (IsNdfHexDigit(Peek())) {
      token.Text.push_back(Peek());
      Advance();
    }
    if ((!token.Text.empty() && token.Text.size() != NdfLexerHexDigitCount) ||
        IsNdfIdentifierPart(Peek())) {
      return Fail(token.Position, "malformed digest: md5: takes 32 hexadecimal digits");
    }
    token.Kind = ENdfTokenKind::Digest;
    return token;
  }

  std::string_view Text;
  const std::string &File;
  TNdfDiagnostics &Diagnostics;
  std::size_t At = 0;
  // Where the token being read starts.
  std::size_t TokenStart = 0;
  TSourcePosition Position;
};

} // namespace

std::vector<TNdfToken> TokenizeNdfText(std::string_view text, const std::string &file,
                                       TNdfDiagnostics &diagnostics) {
  return TNdfLexer(text, file, diagnostics).Run();
}

std::string DescribeNdfToken(const TNdfToken &token) {
  switch (token.Kind) {
  case ENdfTokenKind::End:
    return "end of file";
  case ENdfTokenKind::Error:
    return "malformed text";
  case ENdfTokenKind::Identifier:
    return "identifier '" + token.Text + "'";
  case ENdfTokenKind::Name:
    return "name '" + token.Text + "'";
  case ENdfTokenKind::Integer:
  case ENdfTokenKind::Real:
    return "number " + token.Text;
  case ENdfTokenKind::String:
    return "string '" + token.Text + "'";
  case ENdfTokenKind::Token:
    return "localisation key \"" + token.Text + "\"";
  case ENdfTokenKind::Guid:
    return "GUID";
  case ENdfTokenKind::Digest:
    return "digest";
  default:
    return "'" + token.Text + "'";
  }
}

} // namespace Qelvane::Ndfc
