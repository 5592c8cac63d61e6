// Orthogonal path construction: lays a new route out between the two
// resolved ends of a connection as alternating horizontal and vertical legs.
// It looks at the other wires that leave the same ends, picks one exit
// direction at each end (straight, L-, Z- or U-shaped route, or a short
// slanted step beside occupied exits), and writes at most 12 route points
// (13 with an end offset step). A fixed, deterministic procedure with fixed
// distances: no search, no obstacles.
//
// Writes the connection's route points (reusing its nodes, freeing the
// surplus), its route state and flag bits, the route state of later
// automatic wires that share an end, and the x of a busbar point that follows
// the wire; all directly, without the undo history. Reads nothing of the
// editor state; no Qt. Called by connection routing, which resolves the ends.
// Coordinates are sheet units (tenths of a millimetre), y grows downwards.
#pragma once

#include <cstdint>

#include "geometry/model_point.h"
#include "model/project_records.h"
#include "model/sheet_records.h"

namespace kd {

// One direction in which a route may leave an end.
enum class ExitDirection : std::uint8_t {
  Up = 1,
  Right = 2,
  Down = 4,
  Left = 8,
};

// The 4-bit set of directions in which a route may leave an end: 1 up,
// 2 right, 4 down, 8 left (5 vertical, 10 horizontal, 15 all). At the end
// side the set names the directions in which the route leaves the end point
// going backwards, so {left} at the end means the route arrives from the
// left. Its own type, so that it is never mixed up with other direction sets.
class ExitDirections {
 public:
  constexpr ExitDirections() = default;
  constexpr explicit ExitDirections(std::uint8_t bits) : m_bits(bits & 0x0F) {}
  constexpr ExitDirections(ExitDirection direction) : m_bits(static_cast<std::uint8_t>(direction)) {}

  static constexpr ExitDirections all() { return ExitDirections(0x0F); }
  static constexpr ExitDirections vertical() { return ExitDirections(0x05); }
  static constexpr ExitDirections horizontal() { return ExitDirections(0x0A); }

  constexpr std::uint8_t bits() const { return m_bits; }
  constexpr bool isEmpty() const { return m_bits == 0; }
  constexpr bool has(ExitDirection direction) const { return (m_bits & static_cast<std::uint8_t>(direction)) != 0; }
  constexpr bool hasHorizontal() const { return (m_bits & 0x0A) != 0; }
  constexpr bool hasVertical() const { return (m_bits & 0x05) != 0; }
  constexpr bool is(ExitDirection direction) const { return m_bits == static_cast<std::uint8_t>(direction); }
  constexpr void add(ExitDirections other) { m_bits |= other.m_bits; }
  constexpr void remove(ExitDirections other) { m_bits &= static_cast<std::uint8_t>(~other.m_bits & 0x0F); }
  constexpr ExitDirections shared(ExitDirections other) const { return ExitDirections(m_bits & other.m_bits); }

  friend constexpr bool operator==(ExitDirections, ExitDirections) = default;

 private:
  std::uint8_t m_bits = 0;
};

// Flag-word bits of a connection that routing writes or keeps.
inline constexpr std::uint16_t kRouteStartOffsetStep = 0x0001;
inline constexpr std::uint16_t kRouteEndOffsetStep = 0x0002;
inline constexpr std::uint16_t kRouteMovedBySpreading = 0x0004;
inline constexpr std::uint16_t kRouteTargetGuideLeftUp = 0x0040;     // "Zielführung Links/Oben"
inline constexpr std::uint16_t kRouteTargetGuideRightDown = 0x0080;  // "Zielführung Rechts/Unten"
inline constexpr std::uint16_t kRouteBridge = 0x0100;                // "Verbindung ist Brücke"

// The most route points a new route gets before the true end of an end
// offset step.
inline constexpr int kMaxRoutePoints = 12;

// The resolved ends of one routing call. E' (the approach point, where the
// final straight run towards E begins) is a working value of the path
// construction and starts equal to `end`.
struct RouteEnds {
  ModelPoint start;  // S
  ModelPoint end;    // E
  // Attach range of the end: E may slide from E' up to these bounds along
  // the range's axis; 0 = no range.
  std::int32_t rangeX = 0;  // ux
  std::int32_t rangeY = 0;  // uy
  // Shortest straight run away from each end before the route may turn.
  std::int32_t startStub = 0;
  std::int32_t endStub = 0;
  ExitDirections startExits;
  ExitDirections endExits;
  // Orientation of the first leg, known for pin starts; horizontal otherwise.
  bool startVertical = false;
  // Terminal-like ends keep their route point 8 away from the end itself.
  bool startTerminalLike = false;
  bool endTerminalLike = false;
  // The busbar point objects of busbar ends (kind 2); not owned, may be null.
  const Blattobjekt* startBusbar = nullptr;
  Blattobjekt* endBusbar = nullptr;
};

// Builds a new route for `connection` on `sheet` from the resolved ends and
// sets its route state to 1 (see the module comment for what else it
// writes). Routing the same input twice gives the same points.
void ConstructOrthogonalPath(Blattdefinition& sheet, Verbindungsdefinition& connection, const RouteEnds& ends);

}  // namespace kd
