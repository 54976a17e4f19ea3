// Typed reading of a value cell whose class the caller does not know: each overload accepts a
// few cell classes (their twins included), converts where the types differ, and answers false,
// leaving the output as it was, for any other cell.
#pragma once

#include "core/math/QelVector.h"
#include "reflection/rtti/QelBValues.h"

namespace Qelvane {

// TQelBFloat, TQelBInteger, TQelBDouble (integer converted, double narrowed).
bool GetQelBValue(const TQelBBase &cell, float &out);
// TQelBFloat, TQelBInteger, TQelBDouble.
bool GetQelBValue(const TQelBBase &cell, double &out);
// TQelBBoolean.
bool GetQelBValue(const TQelBBase &cell, bool &out);
// TQelBString, then TQelBWideString (converted to UTF-8).
bool GetQelBValue(const TQelBBase &cell, TQelString<char> &out);
// TQelBWideString, then TQelBString (converted to UTF-16).
bool GetQelBValue(const TQelBBase &cell, TQelString<char16_t> &out);
// TQelBString, TQelBWideString: the text read as a written file name; TQelBFileName is not
// accepted.
bool GetQelBValue(const TQelBBase &cell, TFileName &out);
// TQelBFloat2.
bool GetQelBValue(const TQelBBase &cell, Vector2 &out);
// TQelBFloat3.
bool GetQelBValue(const TQelBBase &cell, Vector3 &out);
// TQelBFloat4, TQelBRGBA, TQelBRGB.
bool GetQelBValue(const TQelBBase &cell, Vector4 &out);
// TQelBInt2, TQelBInt3, TQelBInt4.
bool GetQelBValue(const TQelBBase &cell, TQelBInt2Value &out);
bool GetQelBValue(const TQelBBase &cell, TQelBInt3Value &out);
bool GetQelBValue(const TQelBBase &cell, TQelBInt4Value &out);
// TQelBD3DRGBA: the packed colour as stored.
bool GetQelBValue(const TQelBBase &cell, ColorBGRA &out);

} // namespace Qelvane
