// The evaluator policies that make texts and file names: "ToString" (and the implicit conversion
// to a narrow text) of numbers, vectors, wide texts and file names; the implicit conversion to a
// wide text of numbers, vectors and narrow texts; "ToFileName" of narrow and wide texts. Effects
// build texture names and labels with them. Texts allocate, so every batch is the plain loop.
#pragma once

#include "core/runtime/UnicodeConversion.h"
#include "evaluable/EvaluatorNumberText.h"
#include "evaluable/TypedUnaryEvaluableWithEvaluator.h"

#include <string>

namespace Qelvane::Evaluable {

template <class A, class R> struct TTextConversionShape {
  using TArgument = A;
  using TResult = R;
  static constexpr std::int32_t Form = TTypedEvaluableDescription::FormCall;
  static constexpr bool BlockBatch = false;
};

// The UTF-16 text of UTF-8 bytes up to the first ill-formed or truncated sequence.
TQelString<char16_t> DecodeUtf8Prefix(const TQelString<char> &text);

// The narrow text of a value: a number or vector as a default stream writes it, a wide text in
// UTF-8, a file name in its written form ("Alias:path").
template <class A> struct TEvaluatorToString : TTextConversionShape<A, TQelString<char>> {
  static constexpr const char *ScriptName = "ToString";
  static void FormatText(char *text) { FormatEvaluatorText<A>(text, "TEvaluatorToString"); }
  static TQelString<char> Apply(const A &x) {
    if constexpr (std::is_same_v<A, TQelString<char16_t>>) {
      return WideStringToString(x);
    } else if constexpr (std::is_same_v<A, TFileName>) {
      return x.ToString();
    } else {
      std::string text;
      AppendEvaluatorNumberText(text, x);
      return TQelString<char>(text);
    }
  }
};

// The wide text of a value: numbers and vectors as ToString writes them (every character is
// ASCII), a narrow text decoded from UTF-8 up to its first ill-formed sequence.
template <class A> struct TEvaluatorToWString : TTextConversionShape<A, TQelString<char16_t>> {
  static constexpr const char *ScriptName = "ToWString";
  static void FormatText(char *text) { FormatEvaluatorText<A>(text, "TEvaluatorToWString"); }
  static TQelString<char16_t> Apply(const A &x) {
    if constexpr (std::is_same_v<A, TQelString<char>>) {
      return DecodeUtf8Prefix(x);
    } else {
      std::string text;
      AppendEvaluatorNumberText(text, x);
      return TQelString<char16_t>(std::u16string(text.begin(), text.end()));
    }
  }
};

// The file name a text writes: the mount alias before the first colon, the path after it; a wide
// text is first converted to UTF-8.
template <class A> struct TEvaluatorToFileName : TTextConversionShape<A, TFileName> {
  static constexpr const char *ScriptName = "ToFileName";
  static void FormatText(char *text) { FormatEvaluatorText<A>(text, "TEvaluatorToFileName"); }
  static TFileName Apply(const A &x) {
    if constexpr (std::is_same_v<A, TQelString<char16_t>>) {
      return TFileName(WideStringToString(x));
    } else {
      return TFileName(x);
    }
  }
};

} // namespace Qelvane::Evaluable
