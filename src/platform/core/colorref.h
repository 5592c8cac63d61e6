// Colours as the model, the settings and the drawing code keep them: Windows
// colour values 0x00BBGGRR, red in the low byte. The Qt layer converts them
// in one place (platform/qt/qt_color.h).
#pragma once

#include <cstdint>

namespace kd {

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int red, int green, int blue) {
  return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF colour) {
  return static_cast<int>(colour & 0xFF);
}
constexpr int GetGValue(COLORREF colour) {
  return static_cast<int>((colour >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF colour) {
  return static_cast<int>((colour >> 16) & 0xFF);
}

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

}  // namespace kd
