#include "platform/qt/qt_ui_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/qt_color.h"
#include "platform/qt/qt_text.h"

namespace kd {

namespace {

struct ButtonSet {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaults[3];
};

ButtonSet buttonsFor(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {QMessageBox::Ok | QMessageBox::Cancel, {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Cancel}};
    case MB_ABORTRETRYIGNORE:
      return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
              {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}};
    case MB_YESNOCANCEL:
      return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
              {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}};
    case MB_YESNO:
      return {QMessageBox::Yes | QMessageBox::No, {QMessageBox::Yes, QMessageBox::No, QMessageBox::No}};
    case MB_RETRYCANCEL:
      return {QMessageBox::Retry | QMessageBox::Cancel, {QMessageBox::Retry, QMessageBox::Cancel, QMessageBox::Cancel}};
    default:
      return {QMessageBox::Ok, {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok}};
  }
}

QMessageBox::Icon iconFor(unsigned flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONWARNING:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

int answerFor(int button) {
  switch (button) {
    case QMessageBox::Ok:
      return IDOK;
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::No:
      return IDNO;
    case QMessageBox::Abort:
      return IDABORT;
    case QMessageBox::Retry:
      return IDRETRY;
    case QMessageBox::Ignore:
      return IDIGNORE;
    default:
      return IDCANCEL;
  }
}

// A message box breaks its lines only where text may break (at blanks,
// after a '/'), so a word wider than the box (a long file name) would run
// past its edge and be cut off. Such a word gets a zero-width break chance
// between its characters, where the box may then break it; every other
// word wraps as before. `widest` is
// the widest word kept whole, in pixels of `metrics`.
QString breakableLongWords(const QString& text, const QFontMetrics& metrics, int widest) {
  constexpr QChar kZeroWidthSpace(0x200B);
  QString result;
  result.reserve(text.size());
  QTextBoundaryFinder words(QTextBoundaryFinder::Line, text);
  qsizetype start = 0;
  for (qsizetype end = words.toNextBoundary(); end >= 0; end = words.toNextBoundary()) {
    const QString word = text.mid(start, end - start);
    if (metrics.horizontalAdvance(word) <= widest) {
      result += word;
    } else {
      QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
      qsizetype from = 0;
      for (qsizetype to = characters.toNextBoundary(); to >= 0; to = characters.toNextBoundary()) {
        if (from > 0) result += kZeroWidthSpace;
        result += word.mid(from, to - from);
        from = to;
      }
    }
    start = end;
  }
  return result;
}

}  // namespace

QStringList toQtNameFilters(const std::string& filter) {
  QStringList result;
  for (const FileFilterEntry& entry : parseFileFilter(filter)) {
    QString patterns = fromUtf8(entry.patterns);
    patterns.replace(';', ' ');
    result << QStringLiteral("%1 (%2)").arg(fromUtf8(entry.description), patterns);
  }
  return result;
}

QString fromUtf8OrCp1252(std::string_view text) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return decoder.hasError() ? fromCp1252(text) : decoded;
}

int QtUiServices::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
  const ButtonSet set = buttonsFor(flags);
  // Callers hand UTF-8; a Windows-1252 text that slipped through still reads right.
  QMessageBox box(iconFor(flags), fromUtf8OrCp1252(caption), QString(), set.buttons, m_parent);
  // Messages name files and values the user typed: shown as written, never read as markup.
  box.setTextFormat(Qt::PlainText);
  // The box grows to half the screen's width before it wraps its text (to
  // 500 pixels at most); a word up to half of that keeps whole, so that it
  // still fits on a line of its own beside the icon.
  const QScreen* screen = box.screen();
  const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 640;
  box.setText(breakableLongWords(fromUtf8OrCp1252(text), box.fontMetrics(), std::min(screenWidth / 2, 500) / 2));
  const unsigned defaultIndex = (flags & MB_DEFMASK) >> 8;
  box.setDefaultButton(set.defaults[defaultIndex < 3 ? defaultIndex : 0]);
  return answerFor(box.exec());
}

void QtUiServices::beep(unsigned) {
  QApplication::beep();
}

std::optional<FileDialogResult> QtUiServices::runFileDialog(const FileDialogRequest& request, bool save) {
  QFileDialog dialog(m_parent, fromUtf8(request.title), fromUtf8(request.initialFolder));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = toQtNameFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = request.filterIndex - 1;
    dialog.selectNameFilter(filters.value(index >= 0 && index < filters.size() ? index : 0));
  }
  if (!request.defaultExtension.empty()) {
    // A typed name without extension gets the one of the type chosen when the
    // dialog is confirmed, not always the first type's.
    const auto suffixFor = [&request, filters](const QString& filter) {
      return fromUtf8(defaultExtensionFor(request, static_cast<int>(filters.indexOf(filter)) + 1));
    };
    dialog.setDefaultSuffix(suffixFor(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, suffixFor](const QString& filter) { dialog.setDefaultSuffix(suffixFor(filter)); });
  }
  if (!request.fileName.empty()) dialog.selectFile(fromUtf8(request.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  FileDialogResult result;
  result.path = toUtf8(dialog.selectedFiles().first());
  result.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (result.filterIndex < 1) result.filterIndex = 1;
  return result;
}

std::optional<FileDialogResult> QtUiServices::openFileDialog(const FileDialogRequest& request) {
  return runFileDialog(request, false);
}

std::optional<FileDialogResult> QtUiServices::saveFileDialog(const FileDialogRequest& request) {
  return runFileDialog(request, true);
}

std::optional<std::vector<std::string>> QtUiServices::openFilesDialog(const FileDialogRequest& request) {
  QFileDialog dialog(m_parent, fromUtf8(request.title), fromUtf8(request.initialFolder));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  const QStringList filters = toQtNameFilters(request.filter);
  if (!filters.isEmpty()) {
    const int index = request.filterIndex - 1;
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(index >= 0 && index < filters.size() ? index : 0));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  std::vector<std::string> paths;
  for (const QString& file : dialog.selectedFiles()) paths.push_back(toUtf8(file));
  return paths;
}

CheckListDialog::CheckListDialog(const CheckListRequest& request, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Wahl"));
  setWindowTitle(fromUtf8(request.title));
  setWindowFlag(Qt::Tool);
  resize(275, 307);
  auto* layout = new QVBoxLayout(this);
  if (!request.heading.empty()) layout->addWidget(new QLabel(fromUtf8(request.heading), this));
  m_list = new QListWidget(this);
  for (std::size_t index = 0; index < request.items.size(); ++index) {
    auto* item = new QListWidgetItem(fromUtf8(request.items[index]), m_list);
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    const bool checked = index < request.checked.size() && request.checked[index];
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(m_list);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  QPushButton* all = buttons->addButton(QStringLiteral("Alle/Keine"), QDialogButtonBox::ActionRole);
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(all, &QPushButton::clicked, this, [this] { toggleAll(); });
  layout->addWidget(buttons);
}

void CheckListDialog::toggleAll() {
  if (m_list->count() == 0) return;
  // Every line takes the opposite of the first line's state.
  const bool firstChecked = m_list->item(0)->checkState() == Qt::Checked;
  for (int row = 0; row < m_list->count(); ++row) {
    m_list->item(row)->setCheckState(firstChecked ? Qt::Unchecked : Qt::Checked);
  }
}

std::vector<bool> CheckListDialog::checkedFlags() const {
  std::vector<bool> flags;
  for (int row = 0; row < m_list->count(); ++row) flags.push_back(m_list->item(row)->checkState() == Qt::Checked);
  return flags;
}

std::optional<COLORREF> QtUiServices::chooseColour(COLORREF initial, std::vector<COLORREF>* customColours) {
  const int customCount = QColorDialog::customCount();
  if (customColours != nullptr) {
    for (int index = 0; index < customCount && index < static_cast<int>(customColours->size()); ++index) {
      QColorDialog::setCustomColor(index, toQColor((*customColours)[static_cast<std::size_t>(index)]));
    }
  }
  const QColor chosen = QColorDialog::getColor(toQColor(initial), m_parent);
  if (customColours != nullptr) {
    customColours->clear();
    for (int index = 0; index < customCount; ++index)
      customColours->push_back(fromQColor(QColorDialog::customColor(index)));
  }
  if (!chosen.isValid()) return std::nullopt;
  return fromQColor(chosen);
}

// The font dialog: family from the installed fonts, size, bold, italic and
// a colour button that opens the colour dialog.
std::optional<FontChoice> QtUiServices::chooseFont(const FontChoice& initial) {
  QDialog dialog(m_parent);
  dialog.setWindowTitle(QStringLiteral("Schriftart"));
  // The face names the other font lists offer: a family once, without the
  // tag of the maker that provides it (a name with the tag is no face name
  // and is written into the project), and only names Windows-1252 writes.
  auto* family = new QComboBox(&dialog);
  for (const std::string& name : installedFontFaceNames()) family->addItem(fromCp1252(name));
  // A family that is not installed stays the given one, on top of the list.
  const QString givenFamily = fromCp1252(initial.name);
  int given = family->findText(givenFamily, Qt::MatchFixedString);
  if (given < 0 && !givenFamily.isEmpty()) {
    family->insertItem(0, givenFamily);
    given = 0;
  }
  family->setCurrentIndex(given);
  auto* size = new QSpinBox(&dialog);
  size->setRange(1, 1638);
  size->setValue(initial.size);
  auto* bold = new QCheckBox(QStringLiteral("Fett"), &dialog);
  bold->setChecked(initial.bold);
  auto* italic = new QCheckBox(QStringLiteral("Kursiv"), &dialog);
  italic->setChecked(initial.italic);
  COLORREF colour = initial.colour;
  auto* colourButton = new QPushButton(QStringLiteral("Farbe"), &dialog);
  const auto showColour = [colourButton, &colour] {
    // The button shows the colour as its ground; the caption takes black or
    // white, whichever stands out from it.
    const QColor ground = toQColor(colour);
    const QColor caption = qGray(ground.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black);
    colourButton->setStyleSheet(QStringLiteral("background-color: %1; color: %2").arg(ground.name(), caption.name()));
  };
  showColour();
  QObject::connect(colourButton, &QPushButton::clicked, &dialog, [this, &colour, showColour] {
    if (const std::optional<COLORREF> chosen = chooseColour(colour, nullptr)) {
      colour = *chosen;
      showColour();
    }
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbruch"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QFormLayout(&dialog);
  layout->addRow(QStringLiteral("Schriftart"), family);
  layout->addRow(QStringLiteral("Größe"), size);
  layout->addRow(bold);
  layout->addRow(italic);
  layout->addRow(colourButton);
  layout->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  FontChoice chosen;
  chosen.name = family->currentIndex() == given ? initial.name : toCp1252(family->currentText());
  chosen.size = size->value();
  chosen.bold = bold->isChecked();
  chosen.italic = italic->isChecked();
  chosen.colour = colour;
  return chosen;
}

std::optional<std::vector<bool>> QtUiServices::checkListChoice(const CheckListRequest& request) {
  CheckListDialog dialog(request, m_parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.checkedFlags();
}

bool QtUiServices::openUrl(const std::string& url) {
  return QDesktopServices::openUrl(QUrl(fromUtf8(url)));
}

}  // namespace kd
