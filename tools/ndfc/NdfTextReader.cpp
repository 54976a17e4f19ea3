#include "tools/ndfc/NdfTextReader.h"

#include "tools/ndfc/NdfTextLexer.h"

#include <algorithm>
#include <array>

namespace Qelvane::Ndfc {

namespace {

// Keywords that, followed by "[", open a fixed vector form.
constexpr std::array<std::string_view, 8> NdfReaderVectorKeywords = {
    "float2", "float3", "float4", "int2", "int3", "int4", "rgba", "matrix"};

// Thrown to stop reading a declaration after a syntax error (already reported).
struct TNdfReaderStop {};

class TNdfReader {
public:
  TNdfReader(std::vector<TNdfToken> tokens, const std::string &path, TNdfDiagnostics &diagnostics)
      : Tokens(std::move(tokens)), Path(path), Diagnostics(diagnostics) {}

  bool Run(TNdfTextFile &file) {
    file.Path = Path;
    bool clean = true;
    while (Current().Kind != ENdfTokenKind::End) {
      const std::size_t start = At;
      TNdfTextDeclaration declaration;
      try {
        ReadDeclaration(declaration);
      } catch (const TNdfReaderStop &) {
        clean = false;
        declaration.Complete = false;
        declaration.Object = TNdfTextObject();
        Resynchronise(start);
        if (declaration.ExportName.empty()) {
          continue;
        }
      }
      file.Declarations.push_back(std::move(declaration));
    }
    return clean;
  }

private:
  const TNdfToken &Current() const { return Tokens[At]; }
  const TNdfToken &Ahead(std::size_t count) const {
    return Tokens[std::min(At + count, Tokens.size() - 1)];
  }
  void Advance() {
    if (At + 1 < Tokens.size()) {
      ++At;
    }
  }

  [[noreturn]] void Fail(const std::string &expected) {
    // A lexer error was reported already; the reader adds nothing to it.
    if (Current().Kind != ENdfTokenKind::Error) {
      Diagnostics.Error(Path, Current().Position,
                        "expected " + expected + ", found " + DescribeNdfToken(Current()));
    }
    throw TNdfReaderStop();
  }

  void Expect(ENdfTokenKind kind, const char *expected) {
    if (Current().Kind != kind) {
      Fail(expected);
    }
    Advance();
  }

  bool IsWord(const TNdfToken &token, std::string_view word) const {
    return token.Kind == ENdfTokenKind::Identifier && token.Text == word;
  }

  // Whether a top-level declaration starts at the token: "Name is", or a class name at the start
  // of a line followed by "(" (inline objects stand after a "=" or inside a value, never first on
  // their line in written text).
  bool StartsDeclaration(std::size_t at) const {
    const TNdfToken &token = Tokens[at];
    const TNdfToken &next = Tokens[std::min(at + 1, Tokens.size() - 1)];
    if ((token.Kind == ENdfTokenKind::Identifier || token.Kind == ENdfTokenKind::Name) &&
        IsWord(next, "is")) {
      return true;
    }
    return token.Kind == ENdfTokenKind::Identifier && token.Position.Column == 1 &&
           next.Kind == ENdfTokenKind::LeftParen;
  }

  // Moves to the next declaration after the one that started at start and failed at the current
  // token (or to the end). The token before the failing one is looked at too: a declaration that
  // lacks its ")" is noticed only at the "is" of the next one.
  void Resynchronise(std::size_t start) {
    At = std::max(start + 1, At == 0 ? 0 : At - 1);
    while (Current().Kind != ENdfTokenKind::End && !StartsDeclaration(At)) {
      ++At;
    }
  }

  void ReadDeclaration(TNdfTextDeclaration &declaration) {
    const TNdfToken &first = Current();
    if ((first.Kind == ENdfTokenKind::Identifier || first.Kind == ENdfTokenKind::Name) &&
        IsWord(Ahead(1), "is")) {
      declaration.ExportName = first.Text;
      declaration.NamePosition = first.Position;
      Advance();
      Advance();
      if (Current().Kind != ENdfTokenKind::Identifier) {
        Fail("a class name after 'is'");
      }
    } else if (first.Kind != ENdfTokenKind::Identifier) {
      Fail("a declaration ('Name is Class (...)' or 'Class (...)')");
    }
    ReadObject(declaration.Object, 0);
  }

  // Class name, "(", properties, ")".
  void ReadObject(TNdfTextObject &object, std::uint32_t depth) {
    object.ClassName = Current().Text;
    object.ClassPosition = Current().Position;
    Advance();
    Expect(ENdfTokenKind::LeftParen, "'(' after the class name");
    while (Current().Kind == ENdfTokenKind::Identifier) {
      TNdfTextProperty property;
      property.Name = Current().Text;
      property.Position = Current().Position;
      Advance();
      Expect(ENdfTokenKind::Equals, "'=' after the property name");
      ReadValue(property.Value, depth + 1);
      object.Properties.push_back(std::move(property));
    }
    Expect(ENdfTokenKind::RightParen, "a property name or ')'");
  }

  void ReadValue(TNdfTextValue &value, std::uint32_t depth) {
    if (depth > MaxNdfTextNesting) {
      Diagnostics.Error(Path, Current().Position,
                        "values nested deeper than " + std::to_string(MaxNdfTextNesting) +
                            " levels");
      throw TNdfReaderStop();
    }
    const TNdfToken &token = Current();
    value.Position = token.Position;
    value.Text = token.Text;
    switch (token.Kind) {
    case ENdfTokenKind::Integer:
      return Literal(value, ENdfTextValueKind::Integer);
    case ENdfTokenKind::Real:
      return Literal(value, ENdfTextValueKind::Real);
    case ENdfTokenKind::String:
      return Literal(value, ENdfTextValueKind::String);
    case ENdfTokenKind::Token:
      return Literal(value, ENdfTextValueKind::Token);
    case ENdfTokenKind::Guid:
      return Literal(value, ENdfTextValueKind::Guid);
    case ENdfTokenKind::Digest:
      return Literal(value, ENdfTextValueKind::Digest);
    case ENdfTokenKind::Name:
      return Literal(value, ENdfTextValueKind::Name);
    case ENdfTokenKind::LeftBracket:
      Advance();
      value.Kind = ENdfTextValueKind::List;
      return ReadElements(value, depth);
    case ENdfTokenKind::LeftParen:
      return ReadPair(value, depth);
    case ENdfTokenKind::Identifier:
      return ReadWord(value, depth);
    default:
      Fail("a value");
    }
  }

  void Literal(TNdfTextValue &value, ENdfTextValueKind kind) {
    value.Kind = kind;
    Advance();
  }

  void ReadWord(TNdfTextValue &value, std::uint32_t depth) {
    const std::string &word = Current().Text;
    const bool bracket = Ahead(1).Kind == ENdfTokenKind::LeftBracket;
    if (word == "true" || word == "false") {
      value.BoolValue = word == "true";
      return Literal(value, ENdfTextValueKind::Bool);
    }
    if (word == "nil") {
      return Literal(value, ENdfTextValueKind::Nil);
    }
    if (word == "inf" || word == "nan") {
      return Literal(value, ENdfTextValueKind::Real);
    }
    if (word == "MAP" && bracket) {
      Advance();
      Advance();
      value.Kind = ENdfTextValueKind::Map;
      return ReadElements(value, depth);
    }
    if (bracket && std::find(NdfReaderVectorKeywords.begin(), NdfReaderVectorKeywords.end(),
                             word) != NdfReaderVectorKeywords.end()) {
      Advance();
      Advance();
      value.Kind = ENdfTextValueKind::Vector;
      return ReadElements(value, depth);
    }
    if (Ahead(1).Kind == ENdfTokenKind::LeftParen) {
      value.Kind = ENdfTextValueKind::Object;
      value.Object = std::make_unique<TNdfTextObject>();
      return ReadObject(*value.Object, depth);
    }
    return Literal(value, ENdfTextValueKind::Name);
  }

  // Elements after "[" up to "]", separated by commas (one after the last is allowed). Map
  // elements must be pairs.
  void ReadElements(TNdfTextValue &value, std::uint32_t depth) {
    while (Current().Kind != ENdfTokenKind::RightBracket) {
      TNdfTextValue element;
      if (value.Kind == ENdfTextValueKind::Map && Current().Kind != ENdfTokenKind::LeftParen) {
        Fail("a map entry '(key, value)'");
      }
      ReadValue(element, depth + 1);
      value.Elements.push_back(std::move(element));
      if (Current().Kind == ENdfTokenKind::Comma) {
        Advance();
      } else if (Current().Kind != ENdfTokenKind::RightBracket) {
        Fail("',' or ']'");
      }
    }
    Advance();
  }

  void ReadPair(TNdfTextValue &value, std::uint32_t depth) {
    value.Kind = ENdfTextValueKind::Pair;
    Advance();
    value.Elements.resize(2);
    ReadValue(value.Elements[0], depth + 1);
    Expect(ENdfTokenKind::Comma, "',' between the two values of a pair");
    ReadValue(value.Elements[1], depth + 1);
    Expect(ENdfTokenKind::RightParen, "')' after the second value of a pair");
  }

  std::vector<TNdfToken> Tokens;
  std::size_t At = 0;
  const std::string &Path;
  TNdfDiagnostics &Diagnostics;
};

} // namespace

bool ReadNdfText(std::string_view text, const std::string &path, TNdfTextFile &file,
                 TNdfDiagnostics &diagnostics) {
  return TNdfReader(TokenizeNdfText(text, path, diagnostics), path, diagnostics).Run(file);
}

} // namespace Qelvane::Ndfc
