// The sheet editor's own input event: what the sheet view and the window's
// key filter turn every mouse, wheel and key event of the sheet view into,
// in exactly one place (sheet_view_input.cpp). The editor and its modes see
// nothing else, so they run without a display.
//
// Plain values; no Qt. Positions are pixels of the sheet view (`PaintBox1`).
#pragma once

#include <cstdint>

namespace kd {

enum class EditorEventType : std::uint8_t { Press, Move, Release, DoubleClick, KeyDown, KeyUp, Wheel };

// Mouse buttons, also as bits of `EditorEvent::heldButtons`.
enum EditorButton : std::uint8_t { kNoButton = 0, kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// Key codes the editor reads (Qt's numbers).
inline constexpr std::int32_t kKeyShift = 0x01000020;
namespace EditorKeys {
inline constexpr std::int32_t Escape = 0x01000000;
inline constexpr std::int32_t Tab = 0x01000001;
inline constexpr std::int32_t Delete = 0x01000007;
inline constexpr std::int32_t Left = 0x01000012;
inline constexpr std::int32_t Up = 0x01000013;
inline constexpr std::int32_t Right = 0x01000014;
inline constexpr std::int32_t Down = 0x01000015;
inline constexpr std::int32_t Space = 0x20;
}  // namespace EditorKeys

struct EditorEvent {
  EditorEventType type = EditorEventType::Move;
  std::uint8_t button = kNoButton;       // the button that changed (press, release, double click)
  std::uint8_t heldButtons = kNoButton;  // buttons down after the event
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  std::int32_t x = 0;  // pixel of the sheet view
  std::int32_t y = 0;
  std::int32_t key = 0;  // the key's code (Qt's key numbers, which match the letters' ASCII codes)
  bool autoRepeat = false;
  std::int32_t wheelDelta = 0;  // eighths of a degree, positive away from the user

  bool held(std::uint8_t buttons) const { return (heldButtons & buttons) != 0; }
};

}  // namespace kd
