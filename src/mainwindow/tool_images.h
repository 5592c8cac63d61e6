// Pictures of the tool buttons. Every command shows its short glyph; the
// drawing bar's connection and text-box buttons change picture in the
// definition editors (pin and reference-point tools), chosen by the image
// number the button carries.
#pragma once

#include <QIcon>

namespace kd {

// The glyph drawn on a 20 x 20 transparent image; an empty glyph gives an
// empty image.
QIcon glyphIcon(const char* glyph);
// The picture of a switchable tool button's image number: 12 terminal
// point, 7 pin, 36 text box, 8 reference point; any other number: empty.
QIcon toolImage(int image);

}  // namespace kd
