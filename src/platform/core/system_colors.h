// The system and standard colours the owner-drawn controls paint with, as
// one fixed table (Windows colour values 0x00BBGGRR). The controls draw the
// same look on every desktop theme, so the system colours are the values of
// the classic desktop scheme, not the platform palette's.
#pragma once

#include "platform/core/colorref.h"

namespace kd {

// System colours.
inline constexpr COLORREF clBtnFace = RGB(240, 240, 240);
// Background of selected items (the system highlight colour).
inline constexpr COLORREF clHighlight = RGB(0, 120, 215);
inline constexpr COLORREF cl3DLight = RGB(227, 227, 227);
inline constexpr COLORREF cl3DDkShadow = RGB(105, 105, 105);
inline constexpr COLORREF clInfoBk = RGB(255, 255, 225);
inline constexpr COLORREF clInfoText = RGB(0, 0, 0);
inline constexpr COLORREF clWindow = RGB(255, 255, 255);
inline constexpr COLORREF clInactiveCaption = RGB(191, 205, 219);

// Standard colours.
inline constexpr COLORREF clBlack = RGB(0, 0, 0);
inline constexpr COLORREF clWhite = RGB(255, 255, 255);
inline constexpr COLORREF clGray = RGB(128, 128, 128);
inline constexpr COLORREF clSilver = RGB(192, 192, 192);
inline constexpr COLORREF clPurple = RGB(128, 0, 128);
inline constexpr COLORREF clRed = RGB(255, 0, 0);
inline constexpr COLORREF clYellow = RGB(255, 255, 0);

}  // namespace kd
