// The placed-symbol frame's widget (see symbol_frame_widget.h).
#include "dialogs/symbol_frame_widget.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSize>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "dialogs/dialog_host.h"
#include "dialogs/logic/symbol_frame.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "dialogs/symbol_preview.h"
#include "platform/qt/qt_canvas.h"

namespace kd {

namespace {

class SymbolFrame : public PropertyFrame {
 public:
  SymbolFrame(TObjekt_Eigenschaften& dialog, const FrameDefinition& definition, QWidget* parent)
      : PropertyFrame(dialog, definition, parent) {
    if (TIn* scale = in("LO_Skal")) scale->onNextWindow = [this](InputControl&) { Symbol1LO_SkalNextWindow(); };
    if (TIn* rack = in("LO_RekY")) rack->onNextWindow = [this](InputControl&) { this->dialog().Button1->setFocus(); };
  }

  // After the values: the preview, when a fill or a page tab asked for it.
  void pushState() override {
    PropertyFrame::pushState();
    const ObjectPropertiesState& shared = dialog().state();
    const ControlState* shown = state().find("Bild");
    QLabel* picture = label("Bild");
    if (shown == nullptr || !shown->visible || picture == nullptr) return;
    if (shared.SymbolPreviewGeneration != m_drawnGeneration) {
      m_drawnGeneration = shared.SymbolPreviewGeneration;
      m_preview = drawPreview(picture->size());
    }
    // The label's text (none) was pushed over the picture.
    picture->setPixmap(m_preview);
  }

 private:
  // `Bild` for the edited symbol definition and the page of the chosen tab,
  // drawn at the label's own size: a larger picture would be centred in the
  // label and lose its top and bottom.
  QPixmap drawPreview(QSize size) const {
    const TObjekt_Eigenschaften::EditCall& call = dialog().editCall();
    const auto* definition = call.kind == 3 ? static_cast<const Symboldefinition*>(call.object) : nullptr;
    QImage image(size, QImage::Format_RGB32);
    {
      QtCanvas canvas(&image, CanvasRole::Picture, 96);
      DrawSymbolPreview(canvas, size.width(), size.height(), definition, SymbolPreviewPage(state()), dialog().editor(),
                        dialog().host().sheetFontName());
    }
    return QPixmap::fromImage(image);
  }

  std::uint32_t m_drawnGeneration = 0;
  QPixmap m_preview;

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
