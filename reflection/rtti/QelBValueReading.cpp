#include "reflection/rtti/QelBValueReading.h"

namespace Qelvane {

// The cell as one of the classes, tried in order; the first match is converted into `out`.
template <class Out, class First, class... Others, class Convert>
static bool ReadQelBCell(const TQelBBase &cell, Out &out, Convert &&convert) {
  if (First::StaticMetaClass()->IsKindOf(&cell)) {
    out = convert(static_cast<const First &>(cell).GetValue());
    return true;
  }
  if constexpr (sizeof...(Others) != 0) {
    return ReadQelBCell<Out, Others...>(cell, out, convert);
  } else {
    return false;
  }
}

template <class Out, class... Classes> static bool ReadQelBCellAs(const TQelBBase &cell, Out &out) {
  return ReadQelBCell<Out, Classes...>(cell, out,
                                       [](const auto &value) { return static_cast<Out>(value); });
}

bool GetQelBValue(const TQelBBase &cell, float &out) {
  return ReadQelBCellAs<float, TQelBFloat, TQelBInteger, TQelBDouble>(cell, out);
}

bool GetQelBValue(const TQelBBase &cell, double &out) {
  return ReadQelBCellAs<double, TQelBFloat, TQelBInteger, TQelBDouble>(cell, out);
}

bool GetQelBValue(const TQelBBase &cell, bool &out) {
  return ReadQelBCellAs<bool, TQelBBoolean>(cell, out);
}

// Either string, as UTF-8 or UTF-16.
static TQelString<char> QelBNarrowText(const TQelString<char> &text) {
  return text;
}
static TQelString<char> QelBNarrowText(const TQelString<char16_t> &text) {
  return WideStringToString(text);
}
static TQelString<char16_t> QelBWideText(const TQelString<char16_t> &text) {
  return text;
}
static TQelString<char16_t> QelBWideText(const TQelString<char> &text) {
  return StringToWideString(text);
}

bool GetQelBValue(const TQelBBase &cell, TQelString<char> &out) {
  return ReadQelBCell<TQelString<char>, TQelBString, TQelBWideString>(
      cell, out, [](const auto &text) { return QelBNarrowText(text); });
}

bool GetQelBValue(const TQelBBase &cell, TQelString<char16_t> &out) {
  return ReadQelBCell<TQelString<char16_t>, TQelBWideString, TQelBString>(
      cell, out, [](const auto &text) { return QelBWideText(text); });
}

bool GetQelBValue(const TQelBBase &cell, TFileName &out) {
  return ReadQelBCell<TFileName, TQelBString, TQelBWideString>(
      cell, out, [](const auto &text) { return TFileName(QelBNarrowText(text)); });
}

bool GetQelBValue(const TQelBBase &cell, Vector2 &out) {
  return ReadQelBCellAs<Vector2, TQelBFloat2>(cell, out);
}

bool GetQelBValue(const TQelBBase &cell, Vector3 &out) {
  return ReadQelBCellAs<Vector3, TQelBFloat3>(cell, out);
}

bool GetQelBValue(const TQelBBase &cell, Vector4 &out) {
  return ReadQelBCellAs<Vector4, TQelBFloat4, TQelBRGBA, TQelBRGB>(cell, out);
}

bool GetQelBValue(const TQelBBase &cell, TQelBInt2Value &out) {
  return ReadQelBCellAs<TQelBInt2Value, TQelBInt2>(cell, out);
}

bool GetQelBValue(const TQelBBase &cell, TQelBInt3Value &out) {
  return ReadQelBCellAs<TQelBInt3Value, TQelBInt3>(cell, out);
}

bool GetQelBValue(const TQelBBase &cell, TQelBInt4Value &out) {
  return ReadQelBCellAs<TQelBInt4Value, TQelBInt4>(cell, out);
}

bool GetQelBValue(const TQelBBase &cell, ColorBGRA &out) {
  return ReadQelBCellAs<ColorBGRA, TQelBD3DRGBA>(cell, out);
}

} // namespace Qelvane
