// Drawing of one connection on any canvas: its route as a polyline in the
// pen of its wire type or busbar, ends shortened before busbar terminals,
// junction dots, the slanted stroke of a side junction, and its label with
// the tick mark and the leader line.
//
// Reads the connection, its label and the project's pens; writes nothing of
// the model. The only thing it writes are the busbar taps the caller hands
// in (x and side), which belong to the renderer's pass. Owns nothing.
// Called by the connection layer of the sheet renderer for every connection,
// on screen, printer and picture alike, and by the sheet editor's drag
// preview, which draws the selected connections onto the sheet view moved by
// the drag distance.
#pragma once

#include <cstdint>

#include "model/object_id.h"
#include "render/drawing_primitives.h"
#include "render/render_context.h"
#include "render/text_codes.h"

namespace kd {

struct Verbindungsdefinition;

// One place where a connection meets a busbar point. Made by the renderer's
// connection layer before a connection is drawn and owned by its tap list.
struct BusbarTap {
  ObjectId busbarPoint = 0;  // the busbar point (sheet object of type 1)
  std::int32_t x = 0;        // model x of the wire's end at the busbar
  std::uint8_t side = 0;     // 1 when the wire leaves the busbar downward, 0 upward
  std::uint8_t last = 0;     // 1 on the tap with the largest x of its busbar point
  // While a connection is drawn: the second tap of the same connection; in
  // the tap list: the next tap. Not owned.
  BusbarTap* next = nullptr;
};

// End flags of DrawConnection: the wire stops 8 units short of that end
// (before a busbar terminal circle).
inline constexpr std::uint8_t kShortenStart = 1;
inline constexpr std::uint8_t kShortenEnd = 2;

// What connection drawing needs besides the render context: the text-code
// expansion of label texts and the display reference of turned text.
struct ConnectionDrawServices {
  const TextCodeServices& textCodes;
  const TextReference& text;
};

// Draws `connection` on ctx's canvas. A model point (x, y) lands on
// (trunc((x + dx) x scale + ox), trunc((y + dy) x scale + oy)); dx, dy are
// the drag distance in model units (0 when rendering). penKey: the key of
// the wire type's or the busbar's pen (0 to 3 the built-in styles). marked
// asks for red on the off-screen sheet image; on the sheet view itself (the
// drag preview) the route is always blue; printers and pictures never get
// selection colours. taps: the connection's busbar taps (the first end's
// first, a second one chained), or null; a single tap is the end's whose
// busbar point it names, and a busbar end without a tap of its own gets a
// junction dot. Junction dots are filled in the pen's colour. Nothing is
// drawn when ctx, its canvas or the connection is missing.
void DrawConnection(const ConnectionDrawServices& services, RenderContext* ctx, const Verbindungsdefinition* connection,
                    std::uint8_t endFlags, BusbarTap* taps, int penKey, int dx, int dy, bool marked, float scale,
                    int ox, int oy);

}  // namespace kd
