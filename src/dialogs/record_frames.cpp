// The Qt side of the sheet, installation and catalogue frames (see record_frames.h).
#include "dialogs/record_frames.h"

#include <QMouseEvent>
#include <QPushButton>

#include "controls/input/in_field.h"
#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"
#include "dialogs/dialog_host.h"
#include "dialogs/frame_catalogue.h"
#include "dialogs/logic/catalogue_frames.h"
#include "dialogs/logic/sheet_frames.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/userdat.h"
#include "model/editor_state.h"

namespace kd {

namespace {

// Builds the sheet, installation and catalogue frames from per-frame Setup records.
// registerRecordFrames pairs each definition with a Setup; the registered factory later makes a
// RecordFrame, whose constructor applies that Setup once. Afterwards the click handlers follow one
// order: pull the widgets into the state, change the state, push it back, so that unsaved typing
// survives the push.
constexpr int kTerminalStripKind = 12;

// The lambda holds its own copy of the setup, so it outlives the locals of registerRecordFrames,
// and each widget receives a further copy. Names in a Setup are copied as bare pointers, so they
// must be string literals or live as long as the frames.
FrameRegistration registration(FrameDefinition definition, RecordFrame::Setup setup) {
  FrameRegistration result;
  result.definition = std::move(definition);
  result.createWidget = [setup](TObjekt_Eigenschaften& dialog, const FrameDefinition& frame, QWidget* parent) {
    return new RecordFrame(dialog, frame, parent, setup);
  };
  return result;
}

// Binds the slot into the callback, because init is handed only the frame state while
// InitCatalogueFrameState also needs to know which slot it fills.
RecordFrame::Setup catalogueSetup(FrameSlot slot) {
  RecordFrame::Setup setup;
  setup.init = [slot](FrameState& frame) { InitCatalogueFrameState(slot, frame); };
  return setup;
}

}  // namespace

RecordFrame::RecordFrame(TObjekt_Eigenschaften& dialog, const FrameDefinition& definition, QWidget* parent, Setup setup)
    : PropertyFrame(dialog, definition, parent), m_setup(std::move(setup)) {
  if (m_setup.init) m_setup.init(state());
  for (const auto& [name, length] : m_setup.maxLengths) {
    if (TIn* field = in(name)) field->setMaxLength(length);
  }
  if (m_setup.captionSize > 0) {
    // findChildren searches the whole subtree, so fields nested inside other widgets get the
    // caption size too.
    for (QWidget* child : findChildren<QWidget*>()) {
      if (auto* field = dynamic_cast<TIn*>(child)) field->setCaptionSize(m_setup.captionSize);
    }
  }
  for (const char* name : m_setup.colourPanels) {
    if (QWidget* panel = control(name)) {
      panel->installEventFilter(this);
      panel->setCursor(Qt::PointingHandCursor);
    }
  }
  if (m_setup.lastField != nullptr) {
    if (TIn* field = in(m_setup.lastField)) {
      field->onNextWindow = [this](InputControl&) { this->dialog().Button1->setFocus(); };
    }
  }
  if (m_setup.paperSizeButton) {
    if (TTaste* edit = button("Edit")) {
      edit->onClick = [this](InputControl&) { Anlage1EditClick(); };
    }
  }
  if (m_setup.usageTable) {
    // The frame is the Qt parent and deletes the table; m_liste only points to it and stays null
    // in frames without a usage table.
    m_liste = new TIconTab(this);
    m_liste->setObjectName(QStringLiteral("Liste"));
    m_liste->setGeometry(8, 160, 273, 208);
    // Each column is at least as wide as its title.
    m_liste->AutoBreite = true;
    m_liste->MitUeberschrift = true;
  }
}

void RecordFrame::pushState() {
  // The pen choices are one list with the main window's: whatever changed
  // the project's pens since, they show the pens as they are now.
  for (const char* name : m_setup.penChoices) {
    // Must come before the base push, which carries the state into the widgets; refreshed later,
    // the choice would show the old pens until the next push.
    if (ControlState* choice = state().find(name)) RefreshPenChoices(*choice, dialog().editor().project.get());
  }
  PropertyFrame::pushState();
  const bool shown = state().visible;
  // Fills only on the change from hidden to shown. Pushes with visible = false, true, true, false,
  // true fill the table at the second and the fifth. The kind must be tested before the cast,
  // since it tells what type the object has; for other kinds the strip is null.
  if (m_liste != nullptr && shown && !m_shown) {
    const TObjekt_Eigenschaften::EditCall& call = dialog().editCall();
    auto* strip = call.kind == kTerminalStripKind ? static_cast<Klemmendefinition*>(call.object) : nullptr;
    dialog().host().fillTerminalUsage(*m_liste, strip);
  }
  m_shown = shown;
}

void RecordFrame::colourPanelClick(const std::string& name) {
  ControlState* panel = state().find(name);
  if (panel == nullptr) return;
  // Without this pull, the closing pushState would overwrite whatever the user had typed but not
  // yet stored.
  pullState();
  TObjekt_Eigenschaften& owner = dialog();
  Stift1Panel2Click(*panel, owner.state().LastChosenColour,
                    [&owner](COLORREF initial) { return owner.Color(initial); });
  pushState();
}

void RecordFrame::Anlage1EditClick() {
  TUserdat form(&dialog());
  form.Breite->setZahl(dialog().state().UserPaperWidth);
  form.Hoehe->setZahl(dialog().state().UserPaperHeight);
  // Subtracting the form's own centre turns the dialog's centre into a top-left corner: centre
  // (500, 400) less (100, 75) puts the form at (400, 325), centred over the dialog.
  form.move(dialog().geometry().center() - form.rect().center());
  const int result = m_userdatRunner ? m_userdatRunner(form) : form.exec();
  // Any result but 1 leaves the state and the widgets as they were.
  if (result != 1) return;
  pullState();
  FrameContext context = dialog().context(slot());
  ApplyUserPaperSize(context, form.Breite->zahl(), form.Hoehe->zahl());
  pushState();
}

bool RecordFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (const char* name : m_setup.colourPanels) {
      // Compares widget addresses, so the name passed on is the one whose panel was pressed.
      // Returning true ends the event here; other buttons and other widgets go on to the base
      // class.
      if (watched == control(name)) {
        colourPanelClick(name);
        return true;
      }
    }
  }
  return PropertyFrame::eventFilter(watched, event);
}

// Limits, panels and pen choices are looked up by control name, and the constructor skips a name
// the frame lacks, so a misspelt entry has no effect and raises no error.
void registerRecordFrames(FrameCatalogue& catalogue) {
  RecordFrame::Setup sheet;
  sheet.init = InitSheetFrameState;
  sheet.maxLengths = {{"Blatt_Name", 50}, {"Blatt_Ort", 19}};
  sheet.captionSize = 10;
  catalogue.add(registration(SheetFrameDefinition(), sheet));

  RecordFrame::Setup installation;
  installation.init = InitInstallationFrameState;
  installation.maxLengths = {{"Name", 54},    {"Kurzform", 10}, {"Erstelltvon", 49}, {"ZNr", 19},  {"Pfade", 2},
                             {"Sp_Hoehe", 6}, {"Size", 3},      {"Dat", 3},          {"Verbg", 3}, {"Pfad", 3}};
  installation.captionSize = 10;
  installation.lastField = "Rechts";
  installation.paperSizeButton = true;
  catalogue.add(registration(InstallationFrameDefinition(), installation));

  RecordFrame::Setup busbar = catalogueSetup(FrameSlot::SSchiene1);
  busbar.maxLengths = {{"SMS_Name", 19}};
  busbar.penChoices = {"SListe"};
  catalogue.add(registration(BusbarFrameDefinition(), busbar));

  RecordFrame::Setup potential = catalogueSetup(FrameSlot::Potential1);
  potential.maxLengths = {{"P_Name", 19}};
  potential.lastField = "P_Strom";
  catalogue.add(registration(PotentialFrameDefinition(), potential));

  RecordFrame::Setup pen = catalogueSetup(FrameSlot::Stift1);
  pen.maxLengths = {{"Stift_Name", 19}};
  pen.colourPanels = {"Panel2"};
  catalogue.add(registration(PenFrameDefinition(), pen));

  RecordFrame::Setup strip = catalogueSetup(FrameSlot::KLeiste1);
  strip.maxLengths = {{"K_Name", 39}};
  strip.usageTable = true;
  catalogue.add(registration(StripFrameDefinition(), strip));

  RecordFrame::Setup wire = catalogueSetup(FrameSlot::Leitung1);
  wire.maxLengths = {{"L_Name", 19}};
  wire.colourPanels = {"Farbe"};
  wire.penChoices = {"SListe"};
  catalogue.add(registration(WireTypeFrameDefinition(), wire));
}

}  // namespace kd
