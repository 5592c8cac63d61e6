// The object-properties dialog (see objekt_eigenschaften.h).
#include "dialogs/objekt_eigenschaften.h"

#include <QEvent>
#include <QPushButton>
#include <algorithm>
#include <climits>

#include "controls/input/in_field.h"
#include "dialogs/dialog_host.h"
#include "dialogs/frame_catalogue.h"
#include "dialogs/logic/properties_dispatch.h"
#include "dialogs/property_frame.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {
// The designed client area: 289 x 405, the frame slot 374 high above the
// buttons, which sit 4 pixels below it.
constexpr int kDialogWidth = 289;
constexpr int kFrameSlotHeight = 374;
// The 4-pixel gap and the 25-pixel buttons use 29 of these 31 pixels, which leaves 2 below the
// buttons.
constexpr int kButtonStrip = 31;
constexpr int kButtonGap = 4;
constexpr int kFrameBottomMargin = 4;
}  // namespace

// Builds the two buttons and one frame widget for each slot the catalogue knows. The other entries
// of m_frames stay null, so code that walks the array has to test each pointer.
TObjekt_Eigenschaften::TObjekt_Eigenschaften(EditorState& editor, DialogHost& host, const FrameCatalogue& catalogue,
                                             QWidget* parent)
    : QDialog(parent), m_editor(editor), m_host(host) {
  setObjectName(QStringLiteral("Objekt_Eigenschaften"));
  setWindowTitle(QStringLiteral("Eigenschaften"));
  setWindowFlag(Qt::Tool);
  setFixedSize(kDialogWidth, kFrameSlotHeight + kButtonStrip);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(152, kFrameSlotHeight + kButtonGap, 96, 25);
  Button1->setDefault(true);
  Button1->setAutoDefault(true);
  Button2 = new QPushButton(QStringLiteral("Abbruch"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(40, kFrameSlotHeight + kButtonGap, 96, 25);
  // Enter on a focused "Abbruch" presses it, not the default OK.
  Button2->setAutoDefault(true);
  // OK goes through Button1Click, which may refuse to close. "Abbruch" ends the dialog directly,
  // with a code that differs from the one reject() gives.
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { done(kModalCancel); });
  for (int position = 0; position < kFrameSlotCount; ++position) {
    const auto slot = static_cast<FrameSlot>(position);
    const FrameRegistration* registration = catalogue.find(slot);
    if (registration == nullptr) continue;
    // The state receives a pointer into the catalogue's registration, not a definition built here.
    m_state.setDefinition(&registration->definition);
    // A registration may bring its own widget factory; without one the slot gets a plain
    // PropertyFrame.
    PropertyFrame* frame = registration->createWidget
                               ? registration->createWidget(*this, registration->definition, this)
                               : new PropertyFrame(*this, registration->definition, this);
    m_frames[static_cast<std::size_t>(position)] = frame;
  }
}

TObjekt_Eigenschaften::~TObjekt_Eigenschaften() {
  FormDestroy();
  // The frames' widgets report to the state: they go while it still lives.
  for (PropertyFrame*& frame : m_frames) {
    // Deleting a child detaches it from its Qt parent, so the QWidget destructor does not delete
    // it a second time.
    delete frame;
    frame = nullptr;
  }
}

// Takes a snapshot of the edit call. A context made before setEditCall keeps the old kind and
// object, so callers build a new one for each use.
FrameContext TObjekt_Eigenschaften::context(FrameSlot slot) {
  FrameContext context{m_editor, m_host, m_state, m_state.frame(slot)};
  context.kind = m_call.kind;
  context.object = m_call.object;
  context.origin = m_call.origin;
  context.selection = m_call.selection;
  return context;
}

// Every frame is pushed, the hidden ones too, so that a frame shown earlier disappears. The fit
// comes last because it reads the widgets' visibility and extents.
void TObjekt_Eigenschaften::pushFrames() {
  for (PropertyFrame* frame : m_frames) {
    if (frame != nullptr) frame->pushState();
  }
  fitToFrame();
}

void TObjekt_Eigenschaften::fitToFrame() {
  // A frame whose shown controls reach below the slot (the placed symbol's
  // component and release groups) gets the room: the dialog grows and the
  // buttons move down with the frame's lower edge.
  int height = kFrameSlotHeight;
  for (PropertyFrame* frame : m_frames) {
    if (frame == nullptr || frame->isHidden()) continue;
    const QRect shown = frame->childrenRect();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. If the lowest control
    // ends at 420, then 420 > 374 gives a height of 424, a dialog 455 high and buttons at y = 428.
    // Without such a control the height falls back to 374 and the buttons to 378.
    if (!shown.isEmpty() && shown.bottom() + 1 > kFrameSlotHeight)
      height = std::max(height, shown.bottom() + 1 + kFrameBottomMargin);
    frame->resize(frame->width(), height);
  }
  setFixedSize(kDialogWidth, height + kButtonStrip);
  Button1->move(Button1->x(), height + kButtonGap);
  Button2->move(Button2->x(), height + kButtonGap);
}

void TObjekt_Eigenschaften::pullFrames() {
  for (PropertyFrame* frame : m_frames) {
    if (frame != nullptr) frame->pullState();
  }
}

std::optional<COLORREF> TObjekt_Eigenschaften::Color(COLORREF initial) {
  return currentUiServices().chooseColour(initial, &m_customColours);
}

// Values go from state to widgets before the run and back after it, whatever the result. Callers
// can therefore read the state on OK and have to ignore it on any other code.
int TObjekt_Eigenschaften::runModal() {
  pushFrames();
  setResult(0);
  m_inRun = true;
  // Lets the first showEvent of an exec() run call FormShow; the runner branch calls it directly
  // and sets the flag itself.
  m_formShown = false;
  int result = 0;
  if (m_runner) {
    // A script may never show the dialog: it gets FormShow here; a runner
    // that shows it has the focus set again once the fields can take it.
    FormShow();
    m_formShown = true;
    result = m_runner(*this);
  } else {
    result = exec();
  }
  m_inRun = false;
  // A runner may have shown the dialog and returned without closing it.
  hide();
  pullFrames();
  return result;
}

// startUp works on the state, so the frame's widgets are pulled before it and pushed after it.
// Focus comes last, when fields have their final enabled and hidden settings.
void TObjekt_Eigenschaften::FormShow() {
  FrameSlot slot;
  if (m_state.visibleFrame(&slot)) {
    if (const FrameDefinition* definition = m_state.definition(slot); definition != nullptr && definition->startUp) {
      if (PropertyFrame* frame = this->frame(slot)) frame->pullState();
      FrameContext context = this->context(slot);
      definition->startUp(context);
      if (PropertyFrame* frame = this->frame(slot)) frame->pushState();
    }
  }
  FocusFirstInput();
}

void TObjekt_Eigenschaften::FormActivate() {
  FrameSlot slot;
  if (!m_state.visibleFrame(&slot)) return;
  if (PropertyFrame* frame = this->frame(slot)) frame->activated();
}

void TObjekt_Eigenschaften::FormDestroy() {
  // The choice lists are values of the state and go with it.
}

// The input stands in the widgets until it is pulled, so both checks pull their frame first.
// Returning without done() keeps the modal run going and lets the user correct the entry.
void TObjekt_Eigenschaften::Button1Click() {
  FrameState& sheet = m_state.frame(FrameSlot::Blatt1);
  if (sheet.visible) {
    if (PropertyFrame* frame = this->frame(FrameSlot::Blatt1)) frame->pullState();
    const ControlState* number = sheet.find("Blatt_Nummer");
    const ControlState* subindex = sheet.find("Subindex");
    const ControlState* kind = sheet.find("Blatt_Art");
    // If one of the three controls is missing from the sheet frame, the number check is skipped.
    if (number != nullptr && subindex != nullptr && kind != nullptr) {
      const SheetNumberCheck check = CheckSheetNumber(number->value(), subindex->value(), kind->choice.GetIndex());
      if (!check.accepted) {
        currentUiServices().messageBox(check.message, kSheetNumberCaption, MB_OK);
        return;
      }
    }
  }
  FrameSlot visible;
  if (m_state.visibleFrame(&visible)) {
    const FrameDefinition* definition = m_state.definition(visible);
    if (definition != nullptr && definition->refuse) {
      if (PropertyFrame* frame = this->frame(visible)) frame->pullState();
      FrameContext check = context(visible);
      // A null message means the frame accepts its values; any other pointer is the text shown to
      // the user.
      if (const char* message = definition->refuse(check)) {
        currentUiServices().messageBox(message, kSheetNumberCaption, MB_OK);
        return;
      }
    }
  }
  done(kModalOk);
}

TIn* TObjekt_Eigenschaften::FocusFirstInput() {
  FrameSlot slot;
  if (!m_state.visibleFrame(&slot)) return nullptr;
  PropertyFrame* frame = this->frame(slot);
  if (frame == nullptr) return nullptr;
  TIn* first = nullptr;
  int lowest = INT_MAX;
  for (QObject* child : frame->children()) {
    auto* field = dynamic_cast<TIn*>(child);
    // isHidden() is false for a field whose dialog has not been shown yet, so this also works when
    // runModal calls FormShow ahead of a runner. isVisible() would reject every field at that
    // point.
    if (field == nullptr || !field->isEnabled() || field->isHidden()) continue;
    const int order = field->property("tabOrder").toInt();
    // The strict comparison keeps the earlier child when two share a tab order. A field without
    // the property counts as 0.
    if (order < lowest) {
      lowest = order;
      first = field;
    }
  }
  if (first != nullptr) first->setFocus();
  return first;
}

// Qt calls this for Escape as well as for closing the window, so both give kModalClosed.
void TObjekt_Eigenschaften::reject() {
  done(kModalClosed);
}

bool TObjekt_Eigenschaften::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(event);
}

void TObjekt_Eigenschaften::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shows outside runModal leave focus and frame alone.
  if (!m_inRun) return;
  if (m_formShown) {
    FocusFirstInput();
  } else {
    // Set before the call, so that a further show event during FormShow only sets the focus.
    m_formShown = true;
    FormShow();
  }
}

}  // namespace kd
