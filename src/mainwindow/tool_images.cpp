#include "mainwindow/tool_images.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <map>
#include <string>

namespace kd {
namespace {

constexpr std::string_view kBreezePrefix = "breeze:";
// Our picture for a command whose Breeze picture is not at hand.
constexpr const char* kGeneralPicture = "befehl";

QString ownFile(std::string_view name) {
  return QStringLiteral(":/kordala/pictures/") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
         QStringLiteral(".svg");
}

// The SVG file drawn at size x size; a null pixmap when it cannot be read.
QPixmap drawn(const QString& file, int size) {
  QImageReader reader(file);
  reader.setScaledSize(QSize(size, size));
  return QPixmap::fromImage(reader.read());
}

}  // namespace

bool registerBreezePictures(const QString& resourceFile) {
  static const bool registered =
      QFile::exists(resourceFile) && QResource::registerResource(resourceFile, QStringLiteral("/breeze"));
  return registered;
}

QStringList pictureFiles(std::string_view name, bool breezeAvailable) {
  if (name.empty()) return {};
  if (!name.starts_with(kBreezePrefix)) return {ownFile(name)};
  const QString breezeName = QString::fromUtf8(name.substr(kBreezePrefix.size()).data(),
                                               static_cast<qsizetype>(name.size() - kBreezePrefix.size()));
  const QStringList files{QStringLiteral(":/breeze/actions/16/") + breezeName + QStringLiteral(".svg"),
                          QStringLiteral(":/breeze/actions/22/") + breezeName + QStringLiteral(".svg")};
  if (breezeAvailable && QFile::exists(files[0]) && QFile::exists(files[1])) return files;
  return {ownFile(kGeneralPicture)};
}

QIcon commandPicture(std::string_view name) {
  // Every window builds its bars from the same few dozen pictures: each is drawn once.
  // Kept for the whole run (never destroyed, so no picture outlives the application object).
  static auto& drawnPictures = *new std::map<std::string, QIcon, std::less<>>;
  if (const auto found = drawnPictures.find(name); found != drawnPictures.end()) return found->second;
  const QStringList files = pictureFiles(name, registerBreezePictures());
  QIcon icon;
  if (!files.isEmpty()) {
    // The small design for menus and trees, the larger one for the tool bars.
    icon.addPixmap(drawn(files.front(), 16));
    icon.addPixmap(drawn(files.back(), 20));
    icon.addPixmap(drawn(files.back(), 22));
  }
  drawnPictures.emplace(std::string(name), icon);
  return icon;
}

QIcon toolImage(int image) {
  switch (image) {
    case 12: return commandPicture("klemmstelle");  // terminal point, as the drawing bar starts
    case 7: return commandPicture("pin");
    case 36: return commandPicture("textbox");  // text box, as the drawing bar starts
    case 8: return commandPicture("referenzpunkt");
    default: return QIcon();
  }
}

}  // namespace kd
