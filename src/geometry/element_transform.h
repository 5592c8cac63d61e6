// The transforms of single drawing elements: which elements of a symbol
// drawing are shown for a page and a set of option bits, turning the points
// of an element about a centre, placing an element of a symbol definition
// under the placed symbol's quarter turns, mirroring, scale and page, and
// scaling a free element about a point.
//
// This is the one place that turns definition coordinates into sheet
// coordinates: routing and automatic connections find pins with
// PlacedElementGeometry, the renderer draws with it, and every turned text
// or element goes through RotatePoints. Lengths are tenths of a millimetre,
// angles tenths of a degree; every real-to-integer conversion truncates
// toward zero. Stateless free functions without Qt; ScaleGraphElement writes
// through the undo history when asked to.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "geometry/model_point.h"
#include "model/graph_data.h"

namespace kd {

class TUndo;

// The orientation byte of a placed symbol: bits 0-2 the rotation code (0
// none, 1 a quarter turn, 2 a half turn, 4 three quarter turns), bit 3
// negates y ("Horizontal"), bit 4 negates x ("Vertikal"). Rotation comes
// first, then mirroring, then scaling.
inline constexpr std::uint8_t kRotationCodeMask = 0x07;
inline constexpr std::uint8_t kMirrorY = 0x08;
inline constexpr std::uint8_t kMirrorX = 0x10;

// Text flag bits of a text element (kind 6).
inline constexpr std::uint32_t kTextFromAltTexts = 0x01;     // "Alternativtext"
inline constexpr std::uint32_t kTextTurnsWithSymbol = 0x02;  // "Rotationsfreigabe"
inline constexpr std::uint32_t kTextFramed = 0x04;           // "Rahmen"

// Page conditions of an element.
inline constexpr std::int16_t kPageEqual = 0;        // "="
inline constexpr std::int16_t kPageFromOnwards = 1;  // ">="
inline constexpr std::int16_t kPageUpTo = 2;         // "<="

// The page half of the visibility rule: the element's page equals `page`,
// or its condition is ">=" and its page is lower, or "<=" and its page is
// higher; any condition other than 0, 1 and 2 shows it on every page.
bool isElementOnPage(const GraphElementStored& element, std::int32_t page);

// The option half, with V the value mask and M the or-mask: every bit that
// is not an "Oder" or "Inaktiv" bit must equal V ("Und" on, "Gelöscht"
// off), and of the "Oder" bits (set in both masks) at least one must be on.
bool optionsAllow(std::uint32_t valueMask, std::uint32_t orMask, std::uint32_t options);

// Both halves: the element is drawn for a placed symbol showing `page` with
// `options` switched on.
bool isElementVisible(const GraphElementStored& element, std::int32_t page, std::uint32_t options);

// The first four points of an element (points 2 and 3 are only meaningful
// for the kinds that have them).
std::array<ModelPoint, 4> elementPoints(const GraphElementStored& element);

// The angle that matches a rotation code: 0, -900, -1800, -2700 for codes 0,
// 1, 2, 4 (0 for the codes that do not occur).
std::int32_t rotationCodeAngle(std::uint8_t rotationCode);

// Turns the points of one element of `kind` in place about (cx, cy) by
// `angle`. Kind 0 turns one point, kinds 2 and 3 four, kind 4 three, kind 6
// the box of points 0 and 1, first expanded into its four corners (x1, y1),
// (x2, y1), (x2, y2), (x1, y2) even for angle 0; every other kind two. A span
// shorter than the kind needs is turned as far as it goes; a text box needs
// four points and is left alone otherwise. 900, 1800, 2700 and -900 are exact
// quarter turns; other angles go through 32-bit float polar coordinates.
void RotatePoints(std::uint8_t kind, std::span<ModelPoint> points, std::int32_t cx, std::int32_t cy,
                  std::int32_t angle);

// One element of a symbol definition as placed: points relative to the
// placed symbol's position (the caller adds it), the effective alignment of
// a text, and copies of the kind, page and page condition. Points that the
// kind does not use are (0, 0).
struct PlacedElement {
  std::array<ModelPoint, 4> points{};
  std::uint8_t alignment = 0;
  std::uint8_t kind = 0;
  std::int16_t page = 0;
  std::int16_t pageCondition = 0;
};

// Places `element` under an orientation byte, a scale and the placed
// symbol's page (whose page offset steps are added for pages above 0). A
// text keeps upright unless it turns with its symbol: its frame is flipped
// left or up and its alignment swapped as the turn and mirroring require.
// A null element gives an empty result.
PlacedElement PlacedElementGeometry(const GraphElementStored* element, std::uint8_t orientation, float scale,
                                    std::int32_t page);

// Scales one free element about (cx, cy) by (factorX, factorY): each point
// moves to p + (p - c) * f - (p - c), truncated. Kinds 2 and 3 scale four
// points, 4 three, 8 one, 9 and 10 none, every other kind two; a turned text
// is scaled as its turned frame and turned back, so that it keeps its angle.
// With `recordUndo` and a history the points are written through
// TUndo::SetPoint, otherwise directly. A null element does nothing.
void ScaleGraphElement(GraphElementStored* element, std::int32_t cx, std::int32_t cy, float factorX, float factorY,
                       TUndo* undo, bool recordUndo);

}  // namespace kd
