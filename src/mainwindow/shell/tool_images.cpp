#include "mainwindow/shell/tool_images.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <map>
#include <memory>
#include <string>
#include <utility>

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

// A command's picture drawn from its files the first time anything asks
// for it: the program makes its bars and menus before its start-up window
// shows, and draws their pictures only while that window waits or when a
// menu first opens. Every question goes to the icon drawn as before.
class DrawnOnUse final : public QIconEngine {
 public:
  explicit DrawnOnUse(QStringList files) : m_files(std::move(files)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // As Qt's icon of pixmaps paints: the pixmap for the rectangle's device
    // pixels, stretched over it.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, icon().pixmap(rect.size() * ratio, mode, state));
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return icon().pixmap(scale > 0 ? size / scale : size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  bool isNull() override { return icon().isNull(); }
  QString key() const override { return QStringLiteral("KordalaDrawnOnUse"); }
  QIconEngine* clone() const override { return new DrawnOnUse(*this); }

 private:
  // The small design for menus and trees, the larger one for the tool bars.
  QIcon& icon() {
    if (!m_pictures->drawn) {
      m_pictures->drawn = true;
      m_pictures->icon.addPixmap(drawn(m_files.front(), 16));
      m_pictures->icon.addPixmap(drawn(m_files.back(), 20));
      m_pictures->icon.addPixmap(drawn(m_files.back(), 22));
    }
    return m_pictures->icon;
  }

  struct Pictures {
    QIcon icon;
    bool drawn = false;
  };
  QStringList m_files;
  // Shared with the clones QIcon makes when an icon is changed, so that the
  // pictures are drawn once.
  std::shared_ptr<Pictures> m_pictures = std::make_shared<Pictures>();
};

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
  const QIcon icon = files.isEmpty() ? QIcon() : QIcon(new DrawnOnUse(files));
  drawnPictures.emplace(std::string(name), icon);
  return icon;
}

QIcon toolImage(int image) {
  switch (image) {
    case 12:
      return commandPicture("klemmstelle");  // terminal point, as the drawing bar starts
    case 7:
      return commandPicture("pin");
    case 36:
      return commandPicture("textbox");  // text box, as the drawing bar starts
    case 8:
      return commandPicture("referenzpunkt");
    default:
      return QIcon();
  }
}

}  // namespace kd
