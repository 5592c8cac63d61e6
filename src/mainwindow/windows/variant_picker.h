// The variant picker's logic: the round pop-up that offers the pages
// (variants) of a symbol being dropped. Where the slots sit on their circle,
// how large each drawing is, which slot the mouse highlights, when moving
// away closes it, what a press chooses, and the painting onto a canvas.
// The window (`TSetPlatz`, variant_popup.h) only forwards its events here.
//
// Holds a non-owning pointer to the symbol definition (set by the caller,
// valid while the picker is shown). Pixels are the picker's client pixels;
// the designed client size is 250 x 250. No QtWidgets.
#pragma once

#include <array>
#include <cstdint>

namespace kd {

class Canvas;
class TextMetrics;
struct ElementDrawServices;
class Font;
struct Projektdefinition;
struct Symboldefinition;

// One slot: its centre in client pixels and the offset (sheet units) that
// centres that page's drawing on it.
struct VariantSlot {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
};

class VariantPicker {
 public:
  static constexpr int kMaxSlots = 12;
  static constexpr int kDesignedSize = 250;
  // Squared pixels the mouse may move away beyond its closest approach
  // before the picker closes.
  static constexpr std::int32_t kCloseMargin = 5000;

  // What a mouse move asks of the window.
  enum class MoveResult : std::uint8_t { Nothing, Repaint, Close };

  // The number of pages of a page-name block: its NUL bytes within the
  // stored length (a last name without NUL does not count).
  static int pageCount(const Symboldefinition* symbol);

  // `TSetPlatz::FormShow` for a client area of width x height: choice and
  // hot slot 0, the first move pending, and the slots of `Symbol` (none
  // without a symbol or page names).
  void show(int width, int height, const TextMetrics& metrics, Font& font);
  // `TSetPlatz::FormMouseMove` at the client pixel.
  MoveResult mouseMove(std::int32_t x, std::int32_t y);
  // `TSetPlatz::FormMouseDown`: the hot slot is chosen.
  void mouseDown() { Choice = HotSlot; }
  // `TSetPlatz::FormPaint` onto a canvas of the client size.
  void paint(Canvas& canvas, const ElementDrawServices& services, Projektdefinition* project) const;

  // The hole in the middle: its radius (42 for the designed size).
  int holeRadius() const { return (m_width - (m_width / 3) * 2) / 2; }
  int centreX() const { return m_width / 2; }
  int centreY() const { return m_height / 2; }

  // The program's names.
  float Scale = 1.0F;     // device pixels per 0.1 mm of a slot
  float HotScale = 1.3F;  // Scale x 1.3, for the hot slot
  std::array<VariantSlot, kMaxSlots> Slots{};
  // The scale of each slot while it is hot: HotScale, or less where the
  // enlarged drawing would reach beyond the round window (a slot sits 43
  // pixels from its edge, the enlarged drawing may be 91 wide).
  std::array<float, kMaxSlots> SlotHotScale{};
  int SlotCount = 0;
  int HotSlot = 0;
  bool FirstMove = true;
  const Symboldefinition* Symbol = nullptr;
  int Choice = 0;
  std::int32_t MinDistance = 0;  // squared pixels

 private:
  int m_width = kDesignedSize;
  int m_height = kDesignedSize;
};

}  // namespace kd
