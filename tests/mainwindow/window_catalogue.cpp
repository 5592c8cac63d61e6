#include "window_catalogue.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "dialogs/frame_catalogue.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "dialogs/text_abfrage.h"
#include "dialogs/title_block_dialogs.h"
#include "dialogs/userdat.h"
#include "lists/project_export_window.h"
#include "lists/s7_import_dialog.h"
#include "lists/spiegel_window.h"
#include "mainwindow/small_windows.h"
#include "platform/core/string_list.h"
#include "mainwindow/dialog_host_impl.h"
#include "mainwindow/ladestatus.h"
#include "mainwindow/main_window.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "support/recording_printers.h"

namespace kd::test {

WindowBench::WindowBench() {
  const std::string folder = m_folder.path().toStdString() + "/";
  m_window = std::make_unique<Form1>();
  m_window->settingsPath = folder + "Kordala.INI";
  m_window->editor().settings.applyDefaults();
  auto printers = std::make_unique<RecordingPrinters>(std::vector<std::string>{"Laser"}, 0);
  printers->pdfPath = m_folder.filePath(QStringLiteral("blaetter.pdf"));
  m_window->setPrinters(std::move(printers));
  // The start-up window's three ticks open the demo project, as `./run.sh` does.
  m_startup = std::make_unique<TLadestatus>(*m_window, std::string(KORDALA_FIXTURES) + "/demo_schaltplan.kdr");
  m_startup->show();
  m_startup->databaseFolder = folder;
  m_startup->FormActivate();
  for (int tick = 0; tick < 3; ++tick) m_startup->Timer1Timer();
  m_startup->Timer1->stop();
  m_startup->hide();
}

WindowBench::~WindowBench() {
  m_window->setDialogRunner({});
  m_startup.reset();
  m_window.reset();
}

void showSettled(QWidget& window) {
  window.show();
  QApplication::processEvents();
}

namespace {

QAction* menuItem(Form1& window, const char* handler) {
  for (QAction* item : window.items()) {
    if (item->property("handler").toByteArray() == handler) return item;
  }
  return nullptr;
}

// A visible window of that title other than the main window.
QWidget* shownWindow(const QString& title) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->windowTitle() == title && dynamic_cast<Form1*>(top) == nullptr) return top;
  }
  return nullptr;
}

// Runs `command` with the dialog runner catching the window titled `title`
// (or, for `frame`, the properties dialog showing that frame): it is shown,
// inspected and cancelled. Other modal windows on the way are cancelled. A
// window the command shows without a modal run is found among the shown
// windows afterwards and hidden.
bool openThrough(Form1& window, const QString& title, std::optional<FrameSlot> frame,
                 const std::function<void()>& command, const InspectWindow& inspect) {
  bool seen = false;
  window.setDialogRunner([&](QDialog& dialog) -> int {
    bool wanted = dialog.windowTitle() == title;
    if (frame) {
      auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
      wanted = properties != nullptr && properties->frame(*frame) != nullptr && properties->frame(*frame)->isVisibleTo(properties);
    }
    if (!wanted || seen) return QDialog::Rejected;
    seen = true;
    showSettled(dialog);
    inspect(dialog);
    dialog.hide();
    return QDialog::Rejected;
  });
  command();
  window.setDialogRunner({});
  if (!seen) {
    if (QWidget* shown = shownWindow(title)) {
      seen = true;
      QApplication::processEvents();
      inspect(*shown);
      shown->hide();
    }
  }
  return seen;
}

WindowRow menuRow(const char* title, const char* handler) {
  return WindowRow{title, [title, handler](WindowBench& bench, const InspectWindow& inspect) {
                     QAction* item = menuItem(bench.window(), handler);
                     if (item == nullptr) return false;
                     return openThrough(bench.window(), QString::fromUtf8(title), std::nullopt,
                                        [item] { item->trigger(); }, inspect);
                   }};
}

// A frame reached by a menu command that makes a new record and opens its properties.
WindowRow newRecordRow(FrameSlot slot, const char* handler) {
  return WindowRow{std::string("Eigenschaften ") + frameName(slot), [slot, handler](WindowBench& bench, const InspectWindow& inspect) {
                     QAction* item = menuItem(bench.window(), handler);
                     if (item == nullptr) return false;
                     return openThrough(bench.window(), QString(), slot, [item] { item->trigger(); }, inspect);
                   }};
}

// A frame of a selected object: `select` puts the object into the editor's
// selection, the sheet menu's "Eigenschaften" opens it.
WindowRow selectionRow(const std::string& name, FrameSlot slot, std::function<void(EditorState&)> select) {
  return WindowRow{name, [slot, select](WindowBench& bench, const InspectWindow& inspect) {
                     EditorState& editor = bench.window().editor();
                     select(editor);
                     QAction* item = nullptr;
                     for (QAction* candidate : bench.window().items()) {
                       if (candidate->property("handler").toByteArray() == "Eigenschaften2Click" &&
                           candidate->objectName() != QStringLiteral("Eigenschaften5"))
                         item = candidate;
                     }
                     if (item == nullptr) return false;
                     const bool seen = openThrough(bench.window(), QString(), slot, [item] { item->trigger(); }, inspect);
                     editor.selection = SelectionState{};
                     return seen;
                   }};
}

void selectSheetObject(EditorState& editor, std::uint8_t type) {
  auto* object = appendToList(editor.currentSheet->sheetObjects, new Blattobjekt);
  object->type = type;
  editor.selection.kind = 4;
  editor.selection.object = object;
  editor.selection.sheetObjects = 1;
}

SymbolListendefinition* placeSchuetz(EditorState& editor) {
  auto* placed = appendToList(editor.currentSheet->placedSymbols, new SymbolListendefinition);
  CopyFixedText("K1", placed->name);
  placed->scale = 1.0f;
  placed->symbolId = editor.project->symbols->objectId;
  return placed;
}

// A frame shown in a properties dialog of the main window's, as its
// constructor lays it out (for the frames of objects the bench has none of).
WindowRow frameRow(FrameSlot slot) {
  return WindowRow{std::string("Eigenschaften ") + frameName(slot), [slot](WindowBench& bench, const InspectWindow& inspect) {
                     Form1& window = bench.window();
                     TObjekt_Eigenschaften dialog(window.editor(), window.dialogHost(), standardFrameCatalogue(), &window);
                     dialog.state().showOnly(slot);
                     dialog.pushFrames();
                     showSettled(dialog);
                     inspect(dialog);
                     return true;
                   }};
}

// A window the program makes and fills itself before its modal run, made
// here the same way (a child of the main window) and shown.
WindowRow madeRow(const char* name, std::function<std::unique_ptr<QWidget>(Form1& window)> make) {
  return WindowRow{name, [make](WindowBench& bench, const InspectWindow& inspect) {
                     std::unique_ptr<QWidget> made = make(bench.window());
                     if (made == nullptr) return false;
                     showSettled(*made);
                     inspect(*made);
                     return true;
                   }};
}

// One of the main window's long-lived small windows.
WindowRow keptRow(const char* name, std::function<QWidget*(Form1& window)> find) {
  return WindowRow{name, [find](WindowBench& bench, const InspectWindow& inspect) {
                     QWidget* kept = find(bench.window());
                     if (kept == nullptr) return false;
                     showSettled(*kept);
                     inspect(*kept);
                     kept->hide();
                     return true;
                   }};
}

}  // namespace

const std::vector<WindowRow>& windowRows() {
  static const std::vector<WindowRow> rows = [] {
    std::vector<WindowRow> made;
    made.push_back(menuRow("Projekteigenschaften", "Eigenschaften4Click"));
    made.push_back(menuRow("Projektinfo", "Info2Click"));
    made.push_back(menuRow("Info", "Info1Click"));
    made.push_back(menuRow("Drucken", "Drucken1Click"));
    made.push_back(menuRow("Option", "Option1Click"));
    made.push_back(menuRow("Blattnummerierung", "Blattnummerierung1Click"));
    made.push_back(menuRow("Bibliotheksverwaltung", "Biblitheksverwaltung1Click"));
    made.push_back(menuRow("Listen Export", "ListenExport1Click"));
    made.push_back(madeRow("Exporteinstellung",
                           [](Form1& window) -> std::unique_ptr<QWidget> { return std::make_unique<TPExport>(&window); }));
    made.push_back(menuRow("Titelgenerator", "Titelgenerator1Click"));
    made.push_back(menuRow("Pfadbeschreibungen", "Pfadbezeichnung1Click"));
    made.push_back(menuRow("Sammelschienenassistent", "Sammelschienenassistent1Click"));
    made.push_back(menuRow("Ausrichtung", "AusrichtenVertikal1Click"));
    made.push_back(menuRow("Neues Schriftfeld", "Schriftfeld1Click"));
    made.push_back(WindowRow{"Kontaktspiegel", [](WindowBench& bench, const InspectWindow& inspect) {
                               EditorState& editor = bench.window().editor();
                               editor.selection.kind = 1;
                               editor.selection.object = placeSchuetz(editor);
                               QAction* item = menuItem(bench.window(), "Kontaktspiegelhinzufgen1Click");
                               if (item == nullptr) return false;
                               return openThrough(bench.window(), QStringLiteral("Kontaktspiegel"), std::nullopt,
                                                  [item] { item->trigger(); }, inspect);
                             }});
    made.push_back(WindowRow{"Bauteilliste", [](WindowBench& bench, const InspectWindow& inspect) {
                               EditorState& editor = bench.window().editor();
                               editor.selection.kind = 1;
                               editor.selection.object = placeSchuetz(editor);
                               return openThrough(bench.window(), QStringLiteral("Bauteilliste"), std::nullopt,
                                                  [&bench] { bench.window().ShowBauteilliste(nullptr); }, inspect);
                             }});
    made.push_back(WindowRow{"Ladestatus", [](WindowBench& bench, const InspectWindow& inspect) {
                               showSettled(bench.startup());
                               inspect(bench.startup());
                               bench.startup().hide();
                               return true;
                             }});
    made.push_back(keptRow("Texteigenschaft", [](Form1& window) -> QWidget* { return window.smallWindows().Textchange; }));
    made.push_back(keptRow("Fehler in den Daten", [](Form1& window) -> QWidget* {
      TErrliste* list = window.smallWindows().Errliste;
      StringList lines;
      lines.add("Blatt 1: Symbol ohne Definition");
      lines.add("Blatt 2: Verbindung ohne Ende");
      if (list != nullptr) list->load(lines);
      return list;
    }));
    made.push_back(WindowRow{"Symboleigenschaften", [](WindowBench& bench, const InspectWindow& inspect) {
                               Form1& window = bench.window();
                               window.EditSymbol(window.editor().project->symbols, 1, nullptr);
                               return openThrough(window, QStringLiteral("Symboleigenschaften"), std::nullopt,
                                                  [&window] { window.EditSymbolProperties(); }, inspect);
                             }});
    made.push_back(madeRow("Schriftfeldauswahl", [](Form1& window) -> std::unique_ptr<QWidget> {
      auto form = std::make_unique<TSFWahl>(&window);
      form->fill(EditorState::TitleBlockChoices{});
      return form;
    }));
    made.push_back(madeRow("Schriftfeldeigenschaften", [](Form1& window) -> std::unique_ptr<QWidget> {
      auto form = std::make_unique<TSchriftfeld>(&window);
      form->load(TitleBlockSettings{});
      return form;
    }));
    made.push_back(madeRow("Alternativtextabfrage",
                           [](Form1& window) -> std::unique_ptr<QWidget> { return std::make_unique<TTextAbfrage>(&window); }));
    made.push_back(madeRow("Importparameter",
                           [](Form1& window) -> std::unique_ptr<QWidget> { return std::make_unique<TS7Import>(&window); }));
    made.push_back(madeRow("Benutzerma\xC3\x9F" "e",
                           [](Form1& window) -> std::unique_ptr<QWidget> { return std::make_unique<TUserdat>(&window); }));
    // The properties dialog's frames.
    made.push_back(frameRow(FrameSlot::Anlage1));
    made.push_back(newRecordRow(FrameSlot::Blatt1, "Blatteinfgen1Click"));
    made.push_back(newRecordRow(FrameSlot::Potential1, "ToolButton3Click"));
    made.push_back(newRecordRow(FrameSlot::Leitung1, "NeueLeitung1Click"));
    made.push_back(newRecordRow(FrameSlot::KLeiste1, "ToolButton15Click"));
    made.push_back(newRecordRow(FrameSlot::SSchiene1, "NeueSammelschine1Click"));
    made.push_back(newRecordRow(FrameSlot::Stift1, "ToolButton7Click"));
    made.push_back(newRecordRow(FrameSlot::STextListe1, "Textersetzungsliste1Click"));
    made.push_back(frameRow(FrameSlot::SBauteil1));
    made.push_back(frameRow(FrameSlot::SOwner1));
    made.push_back(frameRow(FrameSlot::Grafik1));
    made.push_back(selectionRow("Eigenschaften Symbol1", FrameSlot::Symbol1, [](EditorState& editor) {
      editor.selection.kind = 1;
      editor.selection.object = placeSchuetz(editor);
      editor.selection.placedSymbols = 1;
    }));
    made.push_back(selectionRow("Eigenschaften Symbol1 (Definition)", FrameSlot::Symbol1, [](EditorState& editor) {
      editor.selection.kind = 3;
      editor.selection.object = editor.project->symbols;
    }));
    made.push_back(frameRow(FrameSlot::Zeichen1));
    made.push_back(frameRow(FrameSlot::Bild1));
    made.push_back(frameRow(FrameSlot::Textbox1));
    made.push_back(frameRow(FrameSlot::STab1));
    made.push_back(selectionRow("Eigenschaften SVerbindung1", FrameSlot::SVerbindung1, [](EditorState& editor) {
      editor.selection.kind = 2;
      editor.selection.object = appendToList(editor.currentSheet->connections, new Verbindungsdefinition);
      editor.selection.connections = 1;
    }));
    made.push_back(selectionRow("Eigenschaften SKlemme1", FrameSlot::SKlemme1,
                                [](EditorState& editor) { selectSheetObject(editor, SheetObjectType::TerminalPoint); }));
    made.push_back(selectionRow("Eigenschaften SammelS1", FrameSlot::SammelS1,
                                [](EditorState& editor) { selectSheetObject(editor, SheetObjectType::BusbarPoint); }));
    made.push_back(selectionRow("Eigenschaften SVerweis1", FrameSlot::SVerweis1,
                                [](EditorState& editor) { selectSheetObject(editor, SheetObjectType::CrossReference); }));
    return made;
  }();
  return rows;
}

}  // namespace kd::test
