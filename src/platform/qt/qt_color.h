// The one conversion between Windows colour values (0x00BBGGRR) and QColor.
#pragma once

#include <QColor>

#include "platform/core/colorref.h"

namespace kd {

inline QColor toQColor(COLORREF colour) {
  return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}
inline COLORREF fromQColor(const QColor& colour) {
  return RGB(colour.red(), colour.green(), colour.blue());
}

}  // namespace kd
