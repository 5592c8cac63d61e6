// TUserdat ("Benutzermaße"): the small form that asks for a user-defined
// paper size of an installation, width and height in millimetres with one
// decimal (the values are tenths of a millimetre). Client 160 x 100, centred
// on its owner; "OK" closes with 1, "Abbruch" with 2.
//
// Made by the installation frame's `Edit` button for one question and
// freed afterwards; owned by that call. Decides nothing.
#pragma once

#include <QDialog>

class QPushButton;

namespace kd {

class TIn;

class TUserdat final : public QDialog {
 public:
  explicit TUserdat(QWidget* parent = nullptr);

  TIn* Breite = nullptr;
  TIn* Hoehe = nullptr;
  QPushButton* Button1 = nullptr;  // "OK"
  QPushButton* Button2 = nullptr;  // "Abbruch"
};

}  // namespace kd
