#include "core/runtime/FormatWithParameters.h"

#include "core/runtime/Exception.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"
#include "core/runtime/UnicodeConversion.h"

#include <sstream>

namespace Qelvane {

namespace {

// Source lines that identify the formatter's two boxes in the ignore-always memory.
constexpr int32_t kMissingParameterBoxLine = 55;
constexpr int32_t kUnparsableFormatBoxLine = 64;

TMessageBoxDescription FormatterBox(int32_t sourceLine) {
  TMessageBoxDescription box;
  box.SourceFile = 0;
  box.SourceLine = sourceLine;
  box.Icon = MBI_Error;
  box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
  box.Caption = "Quit game ?";
  box.QuitAfter = false;
  return box;
}

// What differs between the two widths: the stream, how literal text reaches it, how a parameter
// writes itself, and how the format and one of its characters appear in a box.
struct TNarrowFormatting {
  using TChar = char;
  using TStream = std::ostringstream;
  static void WriteText(TStream &stream, const std::string &text) { stream << text; }
  static void WriteParameter(TStream &stream, const TStringStreamable &parameter) {
    parameter.StreamToNarrow(stream);
  }
  static TQelString<char> CharacterText(char c) { return TQelString<char>(c); }
};

struct TWideFormatting {
  using TChar = char16_t;
  using TStream = std::wostringstream;
  static void WriteText(TStream &stream, const std::u16string &text) {
    std::wstring wide;
    AppendUtf16ToWchar(wide, text.data(), text.size());
    stream << wide;
  }
  static void WriteParameter(TStream &stream, const TStringStreamable &parameter) {
    parameter.StreamToWide(stream);
  }
  static TQelString<char> CharacterText(char16_t c) {
    return WideStringToString(TQelString<char16_t>(c));
  }
};

template <class W>
void Format(typename W::TStream &stream, const typename W::TChar *format,
            const TStringStreamable *const *parameters, int count) {
  using C = typename W::TChar;
  std::basic_string<C> pending;
  bool percent = false;
  for (const C *p = format; *p != C(0); ++p) {
    const C c = *p;
    if (!percent) {
      if (c == C('%')) {
        percent = true;
      } else {
        pending.push_back(c);
      }
      continue;
    }
    percent = false;
    if (c == C('%')) {
      pending.push_back(c);
    } else if (c == C('0')) {
      throw EException(u"Les formats de chaînes vont de 1 à 9.");
    } else if (c >= C('1') && c <= C('9')) {
      const int index = static_cast<int>(c - C('1'));
      if (index < count) {
        W::WriteText(stream, pending);
        pending.clear();
        W::WriteParameter(stream, *parameters[index]);
      } else {
        const TStringStreamableImpl<const C *> formatParameter(format);
        const TStringStreamable *boxParameters[] = {&formatParameter};
        ShowMessageBox(FormatterBox(kMissingParameterBoxLine),
                       u"Pas assez de paramètre lors de l'appel à Format\nchaine : %1",
                       boxParameters, 1);
      }
    } else {
      const TQelString<char> character = W::CharacterText(c);
      const TStringStreamableImpl<TQelString<char>> characterParameter(character);
      const TStringStreamableImpl<const C *> formatParameter(format);
      const TStringStreamable *boxParameters[] = {&characterParameter, &formatParameter};
      FormatterBox(kUnparsableFormatBoxLine)
          .Show("%%%1 ne peut pas être parsé par la fonction Format de la chaine \"%2\"",
                boxParameters, 2);
      pending.push_back(C('%'));
      pending.push_back(c);
    }
  }
  W::WriteText(stream, pending);
}

} // namespace

void FormatWithParameters(TQelString<char> &out, const char *format,
                          const TStringStreamable *const *parameters, int count,
                          TFormatStreamSetUp setUp) {
  std::ostringstream stream;
  if (setUp) {
    setUp(stream);
  }
  Format<TNarrowFormatting>(stream, format ? format : "", parameters, count);
  out = stream.str();
}

void FormatWithParametersWide(TQelString<char16_t> &out, const char16_t *format,
                              const TStringStreamable *const *parameters, int count,
                              TFormatStreamSetUp setUp) {
  std::wostringstream stream;
  if (setUp) {
    setUp(stream);
  }
  Format<TWideFormatting>(stream, format ? format : u"", parameters, count);
  const std::wstring text = stream.str();
  out = WcharToUtf16(text.data(), text.size());
}

} // namespace Qelvane
