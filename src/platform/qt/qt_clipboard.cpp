/*
 * Passes a block of bytes to and from the system clipboard under one MIME type, which writing,
 * checking and reading share so that they find the same entry.
 */
#include "platform/qt/qt_clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

namespace kd {

namespace {

QString mimeType() {
  return QString::fromLatin1(kClipboardBlockMimeType);
}

// The result belongs to the clipboard and may go when its content changes, so callers use it at
// once and don't keep it.
const QMimeData* clipboardData() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard != nullptr ? clipboard->mimeData() : nullptr;
}

}  // namespace

bool QtClipboardPort::offersBlock() const {
  const QMimeData* data = clipboardData();
  return data != nullptr && data->hasFormat(mimeType());
}

std::optional<std::vector<std::uint8_t>> QtClipboardPort::readBlock() const {
  const QMimeData* data = clipboardData();
  // Without the format the result is nullopt; an empty block under it gives an empty vector
  // instead.
  if (data == nullptr || !data->hasFormat(mimeType())) return std::nullopt;
  const QByteArray bytes = data->data(mimeType());
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool QtClipboardPort::writeBlock(std::span<const std::uint8_t> block) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  auto* data = new QMimeData;  // the clipboard takes it over
  // QByteArray copies the bytes, zeros included, so the caller's block need not outlive this call.
  data->setData(mimeType(),
                QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
  // Replaces the clipboard's whole content, other formats included.
  clipboard->setMimeData(data);
  return true;
}

}  // namespace kd
