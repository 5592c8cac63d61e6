// The user-defined paper size form (see userdat.h).
#include "dialogs/userdat.h"

#include <QPushButton>

#include "controls/input/in_field.h"
#include "platform/core/cp1252.h"

namespace kd {

namespace {

// The caption is expected in Windows-1252 bytes; plain ASCII such as "Breite" is the same in both
// encodings. One decimal matches values in tenths of a millimetre: 297.0 stands for 2970.
TIn* sizeField(QWidget* parent, const char* name, const std::string& caption, int y) {
  auto* field = new TIn(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setCaption(caption);
  field->setCaptionWidth(50);
  field->setNumeric(true);
  field->setKommastellen(1);
  field->setGeometry(8, y, 144, 21);
  return field;
}

}  // namespace

TUserdat::TUserdat(QWidget* parent) : QDialog(parent) {
  using namespace cp1252;
  setObjectName(QStringLiteral("Userdat"));
  // The title is split before "e", a hexadecimal digit that would otherwise extend the escape
  // \x9F.
  setWindowTitle(
      QString::fromUtf8("Benutzerma\xC3\x9F"
                        "e"));
  setWindowFlag(Qt::Tool);
  setFixedSize(160, 100);
  Breite = sizeField(this, "Breite", "Breite", 8);
  Hoehe = sizeField(this, "Hoehe", std::string("Höhe"_w1252), 34);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(84, 68, 68, 25);
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Abbruch"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(8, 68, 68, 25);
  connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
  // Leaving by Escape ends in QDialog::Rejected, which is 0, so there are two results for no: 0
  // and 2. Callers have to compare with 1, not test for non-zero.
  connect(Button2, &QPushButton::clicked, this, [this] { done(2); });
}

}  // namespace kd
