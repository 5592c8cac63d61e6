// The placed-symbol frame's widget (see symbol_frame_widget.h).
#include "dialogs/symbol_frame_widget.h"

#include <QPushButton>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "dialogs/logic/symbol_frame.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"

namespace kd {

namespace {

class SymbolFrame : public PropertyFrame {
 public:
  SymbolFrame(TObjekt_Eigenschaften& dialog, const FrameDefinition& definition, QWidget* parent)
      : PropertyFrame(dialog, definition, parent) {
    if (TIn* scale = in("LO_Skal")) scale->onNextWindow = [this](InputControl&) { Symbol1LO_SkalNextWindow(); };
    if (TIn* rack = in("LO_RekY")) rack->onNextWindow = [this](InputControl&) { this->dialog().Button1->setFocus(); };
  }

 private:
  // The scale leaves for the alternative text, else the page, else the rack position.
  void Symbol1LO_SkalNextWindow() {
    for (const char* name : {"LO_Alt", "LO_Index"}) {
      QWidget* next = control(name);
      if (next != nullptr && next->isEnabled()) {
        next->setFocus();
        return;
      }
    }
    if (QWidget* rack = control("LO_RekY")) rack->setFocus();
  }
};

}  // namespace

FrameRegistration symbolFrameRegistration() {
  FrameRegistration registration;
  registration.definition = SymbolFrameDefinition();
  registration.createWidget = [](TObjekt_Eigenschaften& dialog, const FrameDefinition& definition, QWidget* parent) {
    return new SymbolFrame(dialog, definition, parent);
  };
  return registration;
}

}  // namespace kd
