// Pictures of the commands. A picture name is either one of our own
// drawings, "<name>" (src/mainwindow/pictures/<name>.svg, built into the
// program as the resource folder :/kordala/pictures/), or "breeze:<name>",
// an action picture of the Breeze icon set, read at run time from the
// resource file of the Debian package breeze-icon-theme-rcc (so that no
// desktop icon theme is needed). Without that file a Breeze picture falls
// back to our general command picture. Tool bars show them at 20 x 20,
// menus and trees at 16 x 16. The drawing bar's connection and text-box
// buttons change picture in the definition editors (pin and reference-point
// tools), chosen by the image number the button carries.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <string_view>

namespace kd {

// The Breeze icon set's resource file as Debian installs it.
inline constexpr const char* kBreezeResourceFile = "/usr/share/icons/breeze/breeze-icons.rcc";

// Registers the Breeze resource file under :/breeze/ (once; later calls
// report the first result). False when the file is missing or unreadable.
bool registerBreezePictures(const QString& resourceFile = QString::fromLatin1(kBreezeResourceFile));

// The files a picture is drawn from, the small design first: two sizes of
// a Breeze picture (16 and 22 pixels) when the set is available, else our
// own file(s). Empty for an empty name.
QStringList pictureFiles(std::string_view name, bool breezeAvailable);

// The command's picture at 16, 20 and 22 pixels (registering the Breeze
// set on first use); a null icon for an empty name.
QIcon commandPicture(std::string_view name);

// The picture of a switchable tool button's image number: 12 terminal
// point, 7 pin, 36 text box, 8 reference point; any other number: null.
QIcon toolImage(int image);

}  // namespace kd
