/*
 * Keeps a registry from command names to handlers, and constant tables that describe the actions,
 * tool bars, menus and context menus whose items refer to handlers by name. A feature registers
 * through add, which lets bind accept only the names the feature declared and afterwards checks
 * that none was left out. Running a command goes through invoke, which asks isBound first, so a
 * name that is unknown or not yet ready is refused instead of run. The tables are read-only and
 * handed out as spans; menuPicture and tableHandlerNames work on the same handler names. Names are
 * compared as plain text, so a spelling has to agree wherever it is used.
 */
#include "mainwindow/shell/command_table.h"

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>
#include <utility>

namespace kd {

// Binding a name again replaces its handler and readiness test. Inside add the name must be among
// the declared ones; outside add any name is accepted, as Form1::LoadExportPlugin does with
// "Export" at run time.
void CommandBindings::bind(std::string name, Handler handler, Ready ready) {
  if (m_adding != nullptr && !m_declared.contains(name)) {
    throw std::logic_error("command bound but not declared: " + name);
  }
  Entry& entry = m_handlers[std::move(name)];
  entry.handler = std::move(handler);
  entry.ready = std::move(ready);
  // A new binding has to prove itself ready again; keeping the old true would skip the new
  // readiness test.
  entry.wasReady = false;
  // Outside add the owner is left as it was, so rebinding a feature's command at run time does not
  // take it away from that feature.
  if (m_adding != nullptr) entry.owner = m_adding;
}

// Means bound and ready. A name with an empty handler counts as unbound, and a binding without a
// readiness test is ready at once.
bool CommandBindings::isBound(std::string_view name) const {
  const auto found = m_handlers.find(name);
  if (found == m_handlers.end() || !found->second.handler) return false;
  const Entry& entry = found->second;
  // Readiness latches: the test is asked on each call until it first returns true, then not again
  // until the name is rebound. A command therefore does not become unavailable when its condition
  // later turns false. The flag is a cache, which is why this const method may change it.
  if (!entry.wasReady) entry.wasReady = !entry.ready || entry.ready();
  return entry.wasReady;
}

// The result tells whether a handler was run, not whether the command achieved anything. An
// exception from the handler passes through to the caller.
bool CommandBindings::invoke(std::string_view name, const CommandSender& sender) const {
  if (!isBound(name)) return false;
  // A copy: the handler may rebind itself or others while it runs.
  const Handler handler = m_handlers.find(name)->second.handler;
  // Calling the stored handler directly would destroy the running function object if the handler
  // rebinds its own name.
  handler(sender);
  return true;
}

// Lists only what invoke would accept now. It runs pending readiness tests through isBound, so two
// calls can give different lists as commands become ready.
std::vector<std::string> CommandBindings::names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : m_handlers) {
    if (isBound(name)) out.push_back(name);
  }
  return out;
}

// Works in three steps: check the declared names against other features, let the feature bind,
// then check that it kept its declaration. Each breach throws std::logic_error, so a mismatch
// shows at registration and not when a user first picks the item.
void CommandBindings::add(CommandFeature& feature) {
  std::set<std::string, std::less<>> declared;
  for (std::string_view name : feature.commandNames()) {
    // A name bound outside any feature has a null owner and may be taken over. The same feature
    // may also be added again; only a different owner is a conflict.
    if (const CommandFeature* owner = ownerOf(name); owner != nullptr && owner != &feature) {
      throw std::logic_error("command served twice: " + std::string(name));
    }
    declared.emplace(name);
  }
  // Set only after all names have passed, so a conflict found above leaves the existing bindings
  // untouched. From here until it is cleared, bind enforces the declaration and records the owner.
  m_adding = &feature;
  m_declared = std::move(declared);
  try {
    feature.bindCommands(*this);
  } catch (...) {
    // Without this reset, later calls to bind would still be held to the failed feature's
    // declaration and credited to it.
    m_adding = nullptr;
    throw;
  }
  m_adding = nullptr;
  // The owner is compared as well as the handler: a name that was already bound outside any
  // feature has a handler, but does not count unless this feature bound it itself.
  for (const std::string& name : m_declared) {
    const auto found = m_handlers.find(name);
    if (found == m_handlers.end() || !found->second.handler || found->second.owner != &feature) {
      throw std::logic_error("command declared but not bound: " + name);
    }
  }
  m_declared.clear();
}

// Null has two meanings: the name is unknown, or it was bound outside add.
const CommandFeature* CommandBindings::ownerOf(std::string_view name) const {
  const auto found = m_handlers.find(name);
  return found != m_handlers.end() ? found->second.owner : nullptr;
}

namespace {

// Short forms that keep the table rows on one line. CD is checkable and initially checked; it is
// not C combined with D, which means disabled.
constexpr unsigned H = kItemHidden;
constexpr unsigned D = kItemDisabled;
constexpr unsigned C = kItemCheckable;
constexpr unsigned CD = kItemCheckable | kItemChecked;
constexpr unsigned G = kItemCheckable | kItemGrouped;

// The first field is the key by which tool and menu rows refer to an action: ToolButtonCut and the
// first row of kBearbeiten both name "Cut". Renaming a key means changing those rows too.
constexpr std::array kActions{
    ActionSpec{"Speichern", "Speichern", "", "", false, "SpeichernExecute", "breeze:document-save"},
    ActionSpec{"Rueckgaengig", "Rückgängig", "Rückgängig", "Ctrl+Z", false, "RueckgaengigExecute", "breeze:edit-undo"},
    ActionSpec{"Redo", "Forwärts", "Forwärts", "Ctrl+W", true, "RedoExecute", "breeze:edit-redo"},
    ActionSpec{"Kopieren", "Kopieren", "Kopiert alle markierten Objekte in die Zwischenablage", "Ctrl+C", false,
               "KopierenExecute", "breeze:edit-copy"},
    ActionSpec{"Paste", "Einfügen", "Fügt alle Objekte der Zwischenablage in das aktive Blatt ein", "Ctrl+V", false,
               "PasteExecute", "breeze:edit-paste"},
    ActionSpec{"Cut", "Ausschneiden", "Schneidet alle markierten Objekte aus und fügt sie in die Zwischenablage ein",
               "Ctrl+X", false, "CutExecute", "breeze:edit-cut"},
    ActionSpec{"Delete", "Löschen", "", "Del", false, "DeleteExecute", "breeze:edit-delete"},
    ActionSpec{"Group", "", "Markierte Zeichenobjekte gruppieren", "", true, "Gruppieren", "breeze:object-group"},
    ActionSpec{"UnGroup", "", "Markierte Gruppe auflösen", "", true, "Aufheben", "breeze:object-ungroup"},
};

using K = ToolKind;

// An item of a shared handler with its own command (see cmd).
constexpr ToolSpec Cmd(ToolSpec tool, const char* command) {
  // The row came in by value, so the change touches only this copy, and being constexpr it can be
  // used inside the constant tables.
  tool.command = command;
  return tool;
}

// All rows share AuswahlClick and are told apart by the number after the flags, which does not
// follow the position: the second row has 9, the third 14 and the fourth 1. The rows are checkable
// and grouped, and only the first starts checked. A new tool needs a number not yet used here.
constexpr std::array kToolBar1{
    ToolSpec{K::Button, "Auswahl", "Auswahl", "AuswahlClick", G | kItemChecked, 0, "breeze:tool-pointer"},
    ToolSpec{K::Button, "Verbg", "Neue Klemmstelle", "AuswahlClick", G, 9, "klemmstelle"},
    ToolSpec{K::Button, "ToolButton36", "Neue Aderbeschriftung", "AuswahlClick", G | H, 14, "aderbeschriftung"},
    ToolSpec{K::Button, "Linie", "Neue Linie", "AuswahlClick", G, 1, "breeze:draw-line"},
    ToolSpec{K::Button, "ToolButton42", "Neue Kurve", "AuswahlClick", G, 2, "breeze:draw-bezier-curves"},
    ToolSpec{K::Button, "Rechteck", "Neues Rechteck", "AuswahlClick", G, 3, "breeze:draw-rectangle"},
    ToolSpec{K::Button, "Dreieck", "Neues Dreieck", "AuswahlClick", G, 4, "breeze:draw-triangle"},
    ToolSpec{K::Button, "Kreis", "Neuer Kreis", "AuswahlClick", G, 5, "breeze:draw-circle"},
    ToolSpec{K::Button, "Text", "Neuer Text", "AuswahlClick", G, 6, "breeze:draw-text"},
    ToolSpec{K::Button, "ToolButton33", "Neue Textbox", "AuswahlClick", G, 11, "textbox"},
    ToolSpec{K::Button, "ToolButton34", "Neue Tabelle", "AuswahlClick", G, 13, "tabelle"},
    ToolSpec{K::Button, "ToolButton25", "Neues Bild", "AuswahlClick", G, 12, "bild"},
};

// ToolButton10 uses AuswahlClick with number 0, just like the select tool in kToolBar1, so only
// its command distinguishes the two. Action rows leave the handler empty and name a row of
// kActions last. OB_Fang and AutoVerb have no handler either; SurfaceButton lists them among the
// buttons whose state the editor reads or sets.
constexpr std::array kToolBar2{
    ToolSpec{K::Button, "ToolButton4", "Neues Projekt", "Projekt1Click", 0, 0, "breeze:document-new"},
    ToolSpec{K::Button, "ToolButton5", "Projekt laden", "ToolButton5Click", 0, 0, "breeze:document-open"},
    ToolSpec{K::Button, "ToolButton8", "Speichern", "SpeichernExecute", D, 0, "breeze:document-save"},
    ToolSpec{K::Action, "ToolButton9", "Projekt speichen", "", 0, 0, "", 0, "Speichern"},
    ToolSpec{K::Button, "ToolButton1", "Drucken", "Drucken1Click", 0, 0, "breeze:document-print"},
    ToolSpec{K::Separator, "ToolButton2a", "", ""},
    ToolSpec{K::Action, "ToolButtonCut", "", "", 0, 0, "", 0, "Cut"},
    ToolSpec{K::Action, "ToolButtonKopieren", "", "", 0, 0, "", 0, "Kopieren"},
    ToolSpec{K::Action, "ToolButtonPaste", "", "", 0, 0, "", 0, "Paste"},
    ToolSpec{K::Separator, "ToolButton2b", "", ""},
    ToolSpec{K::Action, "ToolButtonRueckgaengig", "", "", 0, 0, "", 0, "Rueckgaengig"},
    ToolSpec{K::Action, "ToolButtonRedo", "Wiederherstellen", "", 0, 0, "", 0, "Redo"},
    ToolSpec{K::Separator, "ToolButton2c", "", ""},
    ToolSpec{K::Label, "Label1", "Stift", ""},
    ToolSpec{K::Choice, "Stiftliste", "Stiftliste", "", 0, 0, "", 100},
    ToolSpec{K::Button, "ToolButton7", "Neuer Stift", "ToolButton7Click", 0, 0, "stift"},
    ToolSpec{K::Separator, "ToolButton2d", "", ""},
    Cmd(ToolSpec{K::Button, "ToolButton10", "Vergrößern/Verkleinern", "AuswahlClick", C, 0, "breeze:zoom-in"},
        cmd::kZoomTool),
    ToolSpec{K::Separator, "ToolButton2e", "", ""},
    ToolSpec{K::Label, "Label2", "Rasterfang", ""},
    ToolSpec{K::Choice, "Raster", "Rasterauswahl", "RasterChange", 0, 0, "", 70},
    ToolSpec{K::Button, "Gitter", "Rasterfanggitter anzeigen", "GitterClick", CD, 0, "gitter"},
    ToolSpec{K::Separator, "ToolButton2f", "", ""},
    ToolSpec{K::Button, "OB_Fang", "Strompfadausrichtung (Taste S)", "", CD, 0, "strompfad"},
    ToolSpec{K::Separator, "ToolButton2g", "", ""},
    ToolSpec{K::Button, "AutoVerb", "Automatische Verbindungen (Taste A)", "", CD, 0, "autoverbindung"},
    ToolSpec{K::Separator, "ToolButton2h", "", ""},
    ToolSpec{K::Button, "SizeRahmen", "Rahmen zur Größenänderung", "SizeRahmenClick", CD, 0, "breeze:transform-scale"},
    ToolSpec{K::Separator, "ToolButton2i", "", ""},
    ToolSpec{K::Button, "ToolButton38", "Fixierung aktivieren", "", CD, 0, "breeze:object-locked"},
    ToolSpec{K::Separator, "ToolButton2j", "", ""},
    ToolSpec{K::Button, "Link", "Link aktivieren", "", CD | H, 0, "breeze:link"},
};

// Handler names do not follow item names: ToolButton2 here runs ToolButton4Click, while the item
// called ToolButton4 in kToolBar2 runs Projekt1Click. Look up the handler field, not the item,
// when tracing a click. The three ToolButton17Click rows differ by command, and the bare one is
// "Drehen".
constexpr std::array kToolBar3{
    ToolSpec{K::Separator, "ToolButton3a", "", "", 0, 0, "", 29},
    ToolSpec{K::Button, "ToolButton2", "Neues Blatt", "ToolButton4Click", 0, 0, "blatt"},
    ToolSpec{K::Button, "ToolButton3", "Neues Potential", "ToolButton3Click", 0, 0, "potential"},
    ToolSpec{K::Button, "ToolButton18", "Neue Sammelschiene", "ToolButton18Click", 0, 0, "sammelschiene"},
    ToolSpec{K::Separator, "ToolButton3b", "", ""},
    ToolSpec{K::Button, "ToolButton17", "Drehen", "ToolButton17Click", 0, 0, "breeze:object-rotate-right"},
    Cmd(ToolSpec{K::Button, "ToolButton28", "Vertikal Spiegeln", "ToolButton17Click", 0, 0,
                 "breeze:object-flip-horizontal"},
        cmd::kMirrorVertical),
    Cmd(ToolSpec{K::Button, "ToolButton29", "Horizontal Spiegeln", "ToolButton17Click", 0, 0,
                 "breeze:object-flip-vertical"},
        cmd::kMirrorHorizontal),
    ToolSpec{K::Separator, "ToolButton3c", "", ""},
    ToolSpec{K::Action, "ToolButtonGroup", "", "", 0, 0, "", 0, "Group"},
    ToolSpec{K::Action, "ToolButtonUnGroup", "", "", 0, 0, "", 0, "UnGroup"},
    ToolSpec{K::Separator, "ToolButton3d", "", ""},
    ToolSpec{K::Label, "Label3", "Leitung", ""},
    ToolSpec{K::Choice, "Leitungsliste", "Leitungsliste", "", 0, 0, "", 120},
    ToolSpec{K::Button, "ToolButton31", "Neue Leitung", "NeueLeitung1Click", 0, 0, "leitung"},
    ToolSpec{K::Separator, "ToolButton3e", "", ""},
    ToolSpec{K::Label, "Label5", "Klemmleiste", ""},
    ToolSpec{K::Choice, "Klemmliste", "Klemmenliste der aktuellen Anlage", "", 0, 0, "", 120},
    ToolSpec{K::Button, "ToolButton15", "Neue Klemmleiste", "ToolButton15Click", 0, 0, "klemmleiste"},
};

constexpr std::array kToolBars{
    ToolBarSpec{"ToolBar1", kToolBar1},
    ToolBarSpec{"ToolBar2", kToolBar2},
    ToolBarSpec{"ToolBar3", kToolBar3},
};

// The number of each row is a single bit, from 1 up to 262144 (2 to the power of 18). Rows may
// share a bit: Button3, SpeedButton1 and SpeedButton2 all have 4, and Bevel6 and Bevel1 both have
// 8. A number that is not a power of two would overlap the bits of other rows.
constexpr std::array kEditingBar{
    ToolSpec{K::Button, "Button1", "Drehen", "ToolButton17Click", 0, 1, "breeze:object-rotate-right"},
    Cmd(ToolSpec{K::Button, "Button2", "Vertikal Spiegeln", "ToolButton17Click", 0, 2, "breeze:object-flip-horizontal"},
        cmd::kMirrorVertical),
    Cmd(ToolSpec{K::Button, "Button3", "Horizontal Spiegeln", "ToolButton17Click", 0, 4, "breeze:object-flip-vertical"},
        cmd::kMirrorHorizontal),
    ToolSpec{K::Action, "SpeedButton1", "", "", 0, 4, "", 0, "Group"},
    ToolSpec{K::Action, "SpeedButton2", "", "", 0, 4, "", 0, "UnGroup"},
    ToolSpec{K::Bevel, "Bevel6", "", "", 0, 8},
    ToolSpec{K::Bevel, "Bevel1", "", "", 0, 8},
    ToolSpec{K::Label, "Label4", "", "", 0, 16},
    ToolSpec{K::Choice, "SymStifte", "Stiftliste", "", 0, 32, "", 120},
    Cmd(ToolSpec{K::Button, "Button4", "Neuer Stift", "ToolButton7Click", 0, 64, "stift"}, cmd::kEditingBarPen),
    ToolSpec{K::Bevel, "Bevel2", "", "", 0, 128},
    ToolSpec{K::Button, "Button5", "Neue Seite", "ToolButton46Click", 0, 256, "seite"},
    ToolSpec{K::Button, "Button6", "Neue Option", "ToolButton47Click", 0, 512, "option"},
    ToolSpec{K::Bevel, "Bevel3", "", "", 0, 1024},
    ToolSpec{K::Button, "Button7", "", "ToolButton50Click", 0, 2048, "breeze:document-properties"},
    ToolSpec{K::Bevel, "Bevel4", "", "", 0, 4096},
    ToolSpec{K::Button, "Button8", "", "Button8Click", 0, 8192, "breeze:dialog-ok-apply"},
    ToolSpec{K::Button, "Button9", "Abbruch", "Button1Click", 0, 16384, "breeze:dialog-cancel"},
    ToolSpec{K::Bevel, "Bevel5", "", "", 0, 32768},
    ToolSpec{K::Label, "StaticText4", "Option", "", 0, 65536},
    ToolSpec{K::Choice, "SymOption", "Optionsliste", "SymOptionChange", 0, 131072, "", 120},
    ToolSpec{K::Button, "Button10", "Option Ein und Ausschalten", "ToolButton53Click", CD, 262144, "option-schalter"},
};

using M = MenuEntrySpec;

// An entry of a shared handler with its own command (see cmd).
constexpr M Cmd(M entry, const char* command) {
  entry.command = command;
  return entry;
}

// The first number is the nesting depth, so row order matters: "Projekt" and "Blatt" with 1 belong
// to "Neu" above them, and the next 0 ends that submenu. Export1 is found by name in
// LoadExportPlugin, which gives up if the item or its menu is missing and otherwise shows it and
// adds one item per caption. Open1 to Open5 share a handler and are told apart by the numbers 0 to
// 4.
constexpr std::array kDatei{
    M{0, "Neu1", "Neu", ""},
    M{1, "", "Projekt", "Projekt1Click"},
    M{1, "", "Blatt", "ToolButton4Click"},
    M{0, "", "Öffnen", "ffnen1Click", H},
    M{0, "", "Speichern", "", H | D},
    M{0, "", "Speichern als", "Speichernals1Click", H | D},
    M{0, "", "-", ""},
    M{0, "", "Projekt öffnen", "Projektffnen1Click"},
    M{0, "", "Projekt hinzufügen", "Projekthinzufgen1Click"},
    M{0, "", "Speichern", "", 0, 0, "", "Speichern"},
    M{0, "", "Projekt Speichern als", "ProjektSpeichernals1Click"},
    M{0, "", "-", ""},
    Cmd(M{0, "", "Vorlage öffnen", "Projektffnen1Click"}, cmd::kOpenTemplate),
    M{0, "", "Vorlage speichern", "Vorlagespeichern1Click"},
    M{0, "", "-", ""},
    M{0, "", "Schriftfeld speichern", "Schriftfeldspeichern1Click"},
    M{0, "", "-", ""},
    M{0, "Export1", "Export", "", H | kItemSubmenu},
    M{0, "", "Bitmapexport", "Bitmapexport1Click"},
    M{0, "", "DXF Import", "DXFImport1Click"},
    M{0, "", "-", ""},
    M{0, "Open1", "Frei", "Open1Click", H, 0},
    M{0, "Open2", "Frei", "Open1Click", H, 1},
    M{0, "Open3", "Frei", "Open1Click", H, 2},
    M{0, "Open4", "Frei", "Open1Click", H, 3},
    M{0, "Open5", "Frei", "Open1Click", H, 4},
    M{0, "", "-", ""},
    M{0, "", "Beenden", "Beenden1Click"},
};

constexpr std::array kProjekt{
    M{0, "", "Eigenschaften", "Eigenschaften4Click"},
    M{0, "", "Drucken", "Drucken1Click"},
    M{0, "", "Info", "Info2Click"},
};

// Caption, handler and shortcut are left out because the last field names an action: "Cut" leads
// to the kActions row with "Ausschneiden" and Ctrl+X.
constexpr std::array kBearbeiten{
    M{0, "", "", "", 0, 0, "", "Cut"},
    M{0, "", "", "", 0, 0, "", "Kopieren"},
    M{0, "", "", "", 0, 0, "", "Paste"},
    M{0, "", "", "", 0, 0, "", "Delete"},
    M{0, "", "-", ""},
};

// Several rows reuse tool bar handlers, such as ToolButton3Click for a new potential.
// NeueSammelschine1Click is spelled the same way in kMenuPictures; changing it in one place alone
// would make menuPicture return null for it.
constexpr std::array kHinzufuegen{
    M{0, "", "Anlage", "NeueAnlage1Click", 0, 0, "Erweitert das Projekt um eine neue Anlage"},
    M{0, "", "Blatt", "Blatteinfgen1Click", 0, 0, "Fügt dem Projekt ein neues Blatt hinzu"},
    M{0, "", "Symbol (nur Projekt)", "NeuesObjekt1Click", 0, 0, "Öffnet die Symbolbearbeitung mit einem neuem Symbol"},
    M{0, "", "Bauteil (nur Projekt)", "Bauteil1Click"},
    M{0, "", "-", ""},
    M{0, "", "Potential", "ToolButton3Click"},
    M{0, "", "Leitung", "NeueLeitung1Click"},
    M{0, "", "Klemmleiste", "ToolButton15Click"},
    M{0, "", "Sammelschine", "NeueSammelschine1Click"},
    M{0, "", "Schriftfeld", "Schriftfeld1Click"},
    M{0, "", "Grafik", "NeueGrafik1Click"},
    M{0, "", "Platzhaltergruppe", "Textersetzungsliste1Click"},
};

// None of these handlers has a row in kMenuPictures, so menuPicture returns null for the whole
// menu.
constexpr std::array kTools{
    M{0, "", "Markierung als Symbol", "MarkierungzuSymbol1Click"},
    M{0, "", "Strompfadbezeichnung bearbeiten", "Pfadbezeichnung1Click"},
    M{0, "", "Ausrichtung", "AusrichtenVertikal1Click"},
    M{0, "", "Textgenerator", "Titelgenerator1Click"},
    M{0, "", "Schriftfeld bearbeiten", "Schriftfeldbearbeiten1Click"},
    M{0, "", "Sammelschienenassistent", "Sammelschienenassistent1Click"},
    M{0, "", "Blattnummerierung", "Blattnummerierung1Click"},
    M{0, "", "Listen Export", "ListenExport1Click"},
};

constexpr std::array kExtras{
    M{0, "", "Bibliotheksverwaltung", "Biblitheksverwaltung1Click"},
    M{0, "", "-", ""},
    M{0, "", "Option", "Option1Click"},
};

constexpr std::array kBenutzer{
    M{0, "", "Anmelden", ""},
    M{0, "", "Abmelden", ""},
};

constexpr std::array kHilfe{
    M{0, "", "Info", "Info1Click"},
};

// The number here is a set of flags for the whole menu: H hides Benutzer1 without touching its
// entries.
constexpr std::array kMainMenus{
    MenuSpec{"Datei1", "Datei", 0, kDatei},
    MenuSpec{"Projekt2", "Projekt", 0, kProjekt},
    MenuSpec{"Bearbeiten1", "Bearbeiten", 0, kBearbeiten},
    MenuSpec{"Hinzufgen1", "Hinzufügen", 0, kHinzufuegen},
    MenuSpec{"Tools1", "Tools", 0, kTools},
    MenuSpec{"Extras1", "Extras", 0, kExtras},
    MenuSpec{"Benutzer1", "Benutzer", H, kBenutzer},
    MenuSpec{"Hilfe1", "Hilfe", 0, kHilfe},
};

// Where rows share a handler, the one without a command is the plain case, and it need not be the
// first: "Nein" is the bare row of Ja1Click and "Ja" carries kFix. Parameter1 and Alternativtext1
// are told apart by the numbers -2 and -1 instead. Objekteinfgen1, Bildindex1 and Optionen1 have
// kItemSubmenu and no deeper rows, unlike Verweiseinfgen1, whose entries follow it.
constexpr std::array kPopup1{
    M{0, "", "", "", 0, 0, "", "Delete"},
    M{0, "", "-", ""},
    M{0, "Objekteinfgen1", "Objekt einfügen", "Objekteinfgen1Click", kItemSubmenu},
    M{0, "Verweiseinfgen1", "Verweis einfügen", ""},
    M{1, "", "Start", "Zu1Click"},
    Cmd(M{1, "", "Ziel", "Zu1Click"}, cmd::kReferenceTarget),
    Cmd(M{1, "", "Objekt", "Zu1Click", H}, cmd::kReferenceObject),
    M{0, "Sammelschiene1", "Sammelschiene", ""},
    M{1, "", "Nach Unten", "NachUnten1Click"},
    Cmd(M{1, "", "Ausblenden", "NachUnten1Click", H}, cmd::kHideBusbar),
    M{0, "Bildindex1", "Bildindex", "", kItemSubmenu},
    M{0, "Optionen1", "Optionen", "", kItemSubmenu},
    M{0, "Parameter1", "Parameter", "Alternativtext1Click", 0, -2},
    M{0, "Alternativtext1", "Alternativtext", "Alternativtext1Click", 0, -1},
    M{0, "Eigentmer1", "Eigentümer", ""},
    M{1, "", "Eigenschaften", "Eigentmer1Click"},
    M{1, "", "Setzen", "Zielsetzen1Click"},
    M{1, "", "Suchen", "Suchen2Click"},
    M{0, "", "Ziel setzen", "Zielsetzen1Click"},
    M{0, "", "Bezeichner setzen", "Zielsetzen1Click"},
    M{0, "", "Kontaktspiegel hinzufügen", "Kontaktspiegelhinzufgen1Click"},
    M{0, "Bauteilliste1", "Bauteilliste", ""},
    M{1, "", "Bearbeiten", "Bauteilliste1Click"},
    M{1, "", "Loeschen", "Loeschen1Click"},
    M{0, "", "-", ""},
    Cmd(M{0, "", "Symbol bearbeiten", "Bearbeiten2Click"}, cmd::kEditSelectedSymbol),
    M{0, "", "-", ""},
    M{0, "Ausrichtung1", "Ausrichtung", ""},
    M{1, "", "Links", "Links1Click"},
    Cmd(M{1, "", "Mittig", "Links1Click"}, cmd::kAlignCentre),
    Cmd(M{1, "", "Rechts", "Links1Click"}, cmd::kAlignRight),
    M{1, "", "-", ""},
    Cmd(M{1, "", "Hochkant", "Links1Click"}, cmd::kUpright),
    Cmd(M{1, "", "Waagerecht", "Links1Click"}, cmd::kHorizontal),
    M{0, "", "Eigenschaften", "Eigenschaften2Click"},
    M{0, "Fixieren1", "Fixieren", ""},
    Cmd(M{1, "", "Ja", "Ja1Click"}, cmd::kFix),
    M{1, "", "Nein", "Ja1Click"},
    M{0, "", "Pfadbezeichnung", "Pfadbezeichnung1Click"},
};

// Lschen1Click also serves "Eigenschaften", as the row without a command; "Löschen" is marked by
// kDeleteNode. Removing that command would leave the two rows alike and give both the properties
// picture. For Blattschliessen1Click the bare row is the one that closes all sheets of the
// installation.
constexpr std::array kPopup2{
    M{0, "", "Eigenschaften", "Lschen1Click"},
    Cmd(M{0, "", "Löschen", "Lschen1Click"}, cmd::kDeleteNode),
    M{0, "InBibliothek1", "In Bibliothek", ""},
    Cmd(M{1, "", "Standardbereich", "InBibliothek1Click"}, cmd::kStandardArea),
    M{1, "", "Benutzerbereich", "InBibliothek1Click"},
    M{0, "", "Symbol bearbeiten", "Bearbeiten2Click"},
    Cmd(M{0, "", "Blatt schliessen", "Blattschliessen1Click"}, cmd::kCloseMarkedSheet),
    M{0, "", "Alle Blätter dieser Anlage  schließen", "Blattschliessen1Click"},
    M{0, "", "Bauteil bearbeiten", "Bauteilbearbeiten1Click"},
    M{0, "", "Zu den Favoriten hinzufügen", "ZuFavoriten1Click"},
    Cmd(M{0, "", "Aus den Favoriten entfernen", "ZuFavoriten1Click"}, cmd::kRemoveFavourite),
    M{0, "Reihenfolge1", "Reihenfolge", ""},
    M{1, "", "Ganz nach Oben", "GanznachOben1Click"},
    Cmd(M{1, "", "Eins nach Oben", "GanznachOben1Click"}, cmd::kMoveUp),
    Cmd(M{1, "", "Eins nach Unten", "GanznachOben1Click"}, cmd::kMoveDown),
    Cmd(M{1, "", "Ganz nach Unten", "GanznachOben1Click"}, cmd::kMoveToBottom),
    M{0, "", "Neues Symbol", "NeuesObjekt1Click"},
    M{0, "", "Neue Grafik", "NeueGrafik1Click"},
    M{0, "", "Neue Leitung", "NeueLeitung1Click"},
    M{0, "", "Neues Potential", "ToolButton3Click"},
    M{0, "", "Neuer Stift", "ToolButton7Click"},
    M{0, "", "Neues Bauteil", "Bauteil1Click"},
    M{0, "", "Neue Platzhaltergruppe", "Textersetzungsliste1Click"},
};

// Blattschlieen1Click is a different name from Blattschliessen1Click in kPopup2, and the bare rows
// differ as well: here it is the single sheet, there all sheets of the installation.
constexpr std::array kPopup3{
    M{0, "", "Blatt schliessen", "Blattschlieen1Click"},
    Cmd(M{0, "", "Alle Blätter schließen", "Blattschlieen1Click"}, cmd::kCloseAllSheets),
    Cmd(M{0, "", "Alle Blätter dieser Anlage schließen", "Blattschlieen1Click"}, cmd::kCloseInstallationSheets),
    Cmd(M{0, "Eigenschaften5", "Eigenschaften", "Eigenschaften2Click"}, cmd::kTabProperties),
};

constexpr std::array kContextMenus{
    MenuSpec{"PopupMenu1", "", 0, kPopup1},
    MenuSpec{"PopupMenu2", "", 0, kPopup2},
    MenuSpec{"PopupMenu3", "", 0, kPopup3},
};

// The position is the value: gridIndex returns it, so 0 is "Kein" and 4 is "5,0mm". Inserting or
// reordering entries shifts the meaning of every later index. The size is fixed at 8, so a dropped
// entry would compile and leave a null pointer at the end.
constexpr std::array<const char*, 8> kGridChoices{"Kein",  "1,0mm", "2,5mm",  "3,5mm",
                                                  "5,0mm", "7,0mm", "10,0mm", "14,0mm"};

}  // namespace

// This span and those returned below point into constants with static storage, so callers may keep
// them for as long as the program runs.
std::span<const ActionSpec> mainActions() {
  return kActions;
}
std::span<const ToolBarSpec> mainToolBars() {
  return kToolBars;
}
std::span<const ToolSpec> editingBarTools() {
  return kEditingBar;
}
// Ties a handler to a picture by name, so the menu rows need no picture field of their own.
struct MenuPicture {
  std::string_view handler;
  const char* picture;
  // For a handler that serves more than one item: the item's command ("" for the item without one); null for
  // every item of the handler.
  const char* command = nullptr;
};

// The first row that fits an item gives its picture.
constexpr MenuPicture kMenuPictures[] = {
    {"Projekt1Click", "breeze:document-new"},
    {"ToolButton4Click", "blatt"},
    {"Blatteinfgen1Click", "blatt"},
    {"Projektffnen1Click", "breeze:document-open"},
    {"Drucken1Click", "breeze:document-print"},
    {"Eigenschaften4Click", "breeze:document-properties"},
    {"Eigenschaften2Click", "breeze:document-properties"},
    {"Info1Click", "breeze:help-about"},
    {"Info2Click", "breeze:help-about"},
    {"Beenden1Click", "breeze:application-exit"},
    {"ToolButton3Click", "potential"},
    {"NeueLeitung1Click", "leitung"},
    {"ToolButton15Click", "klemmleiste"},
    {"NeueSammelschine1Click", "sammelschiene"},
    {"ToolButton7Click", "stift"},
    {"NeueGrafik1Click", "bild"},
    {"Lschen1Click", "breeze:document-properties", ""},  // the trees' "Eigenschaften" shares the delete handler
    {"Lschen1Click", "breeze:edit-delete"},
    {"Option1Click", "breeze:configure"},
};

// Returns null when no row fits. Lschen1Click with an empty command stops at its first row, the
// properties picture; with any other command it falls through to the delete picture. The specific
// row must therefore stay above the general one.
const char* menuPicture(std::string_view handler, std::string_view command) {
  for (const MenuPicture& row : kMenuPictures) {
    // The null test has to come first, because comparing with a string_view reads the row's
    // command as a C string.
    if (row.handler == handler && (row.command == nullptr || row.command == command)) return row.picture;
  }
  return nullptr;
}

std::span<const MenuSpec> mainMenus() {
  return kMainMenus;
}
std::span<const MenuSpec> contextMenus() {
  return kContextMenus;
}
std::span<const char* const> gridChoices() {
  return kGridChoices;
}

// Gathers the handlers named in all the tables, sorted and without duplicates: ToolButton17Click
// stands in six rows but appears once. Commands set through Cmd are not included, nor are handlers
// bound only at run time, such as "Export".
std::vector<std::string> tableHandlerNames() {
  std::set<std::string> names;
  auto add = [&names](const char* name) {
    // Separators, labels and rows that refer to an action have an empty handler and are skipped
    // here.
    if (name != nullptr && *name != '\0') names.insert(name);
  };
  for (const ActionSpec& action : kActions) add(action.handler);
  for (const ToolBarSpec& bar : kToolBars) {
    for (const ToolSpec& tool : bar.tools) add(tool.handler);
  }
  for (const ToolSpec& tool : kEditingBar) add(tool.handler);
  // Both calls return the same span type, which the braced list needs. A new table of items has to
  // be added to one of these loops, or its handlers will be missing from the result.
  for (const std::span<const MenuSpec> menus : {mainMenus(), contextMenus()}) {
    for (const MenuSpec& menu : menus) {
      for (const MenuEntrySpec& entry : menu.entries) add(entry.handler);
    }
  }
  return {names.begin(), names.end()};
}

}  // namespace kd
