/*
 * Builds the table of windows that tests and the gallery walk through, and the bench each row runs
 * on. A row is a name plus a closure: given a bench, it brings its window up, hands it to the
 * inspect callback and reports whether it appeared. Menu and frame rows go through openThrough,
 * which swaps in a dialog runner around the command, while made and kept rows show a widget
 * directly. Frame rows first put an object into the editor's selection or run a command that makes
 * one. The closures hold no bench, so the table is built once and can be reused with a new bench
 * for each row.
 */
#include "window_catalogue.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <optional>

#include "dialogs/frame_catalogue.h"
#include "dialogs/logic/properties_dispatch.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "dialogs/text_abfrage.h"
#include "dialogs/title_block_dialogs.h"
#include "dialogs/userdat.h"
#include "lists/project_export_window.h"
#include "lists/s7_import_dialog.h"
#include "lists/spiegel_window.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/small_windows.h"
#include "mainwindow/windows/startup_window.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/core/string_list.h"
#include "support/recording_printers.h"

namespace kd::test {

// Brings the program to the state after start-up without an event loop. The order matters:
// settings and printers are in place before the start-up window is made, because its ticks then
// work on this main window.
WindowBench::WindowBench() {
  // The trailing slash is needed because file names are appended directly, as in folder +
  // "Kordala.INI". The folder is a QTemporaryDir, so what is written there goes away with the
  // bench.
  const std::string folder = m_folder.path().toStdString() + "/";
  m_window = std::make_unique<Form1>();
  m_window->settingsPath = folder + "Kordala.INI";
  m_window->editor().settings.applyDefaults();
  auto printers = std::make_unique<RecordingPrinters>(std::vector<std::string>{"Laser"}, 0);
  // Set while this function still owns the printers; after the move below the local pointer is
  // null.
  printers->pdfPath = m_folder.filePath(QStringLiteral("blaetter.pdf"));
  m_window->setPrinters(std::move(printers));
  // The start-up window's three ticks open the demo project, as `./run.sh` does.
  m_startup = std::make_unique<TLadestatus>(*m_window, std::string(KORDALA_FIXTURES) + "/demo_schaltplan.kdr");
  m_startup->show();
  m_startup->databaseFolder = folder;
  m_startup->FormActivate();
  // The timer's handler is called by hand, so start-up does not wait for real time to pass.
  // Stopping the timer afterwards keeps it from adding a further tick when a later processEvents
  // runs.
  for (int tick = 0; tick < 3; ++tick) m_startup->Timer1Timer();
  m_startup->Timer1->stop();
  m_startup->hide();
}

// The start-up window was constructed with a reference to the main window, so it is destroyed
// first. The runner is cleared before either goes, so that no callback from a row is left while
// they are torn down.
WindowBench::~WindowBench() {
  m_window->setDialogRunner({});
  m_startup.reset();
  m_window.reset();
}

// show() leaves layout and paint work waiting in the event queue. Running the queue once here lets
// the caller read final sizes or grab the window at once. Needs a live QApplication.
void showSettled(QWidget& window) {
  window.show();
  QApplication::processEvents();
}

namespace {

// Finds an item by its "handler" property rather than its caption, and returns the first match.
// Gives null when no item carries the handler, which the rows turn into "did not open".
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
  // Shared by the runner and the code after the command. It makes inspect run at most once, even
  // when the command opens several matching dialogs or both a modal and a plain window.
  bool seen = false;
  // The runner stands in for the modal run: its return value is what the command gets as the
  // dialog's result. It captures locals of this function by reference, so it must not outlive the
  // call.
  window.setDialogRunner([&](QDialog& dialog) -> int {
    bool wanted = dialog.windowTitle() == title;
    if (frame) {
      auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
      // The dialog is not shown yet at this point, so isVisible would be false for every child.
      // isVisibleTo asks instead whether the frame would appear once the dialog does, which tells
      // the chosen frame from the hidden ones. The null test covers a dialog without that frame.
      wanted = properties != nullptr && properties->frame(*frame) != nullptr &&
               properties->frame(*frame)->isVisibleTo(properties);
    }
    // Rejecting unwanted dialogs lets the command carry on as if the user had cancelled, so it
    // cannot block the run waiting for input.
    if (!wanted || seen) return QDialog::Rejected;
    seen = true;
    showSettled(dialog);
    inspect(dialog);
    dialog.hide();
    return QDialog::Rejected;
  });
  command();
  // Must happen before returning, since the runner refers to seen, title, frame and inspect of
  // this call.
  window.setDialogRunner({});
  // Reached when no dialog matched in the runner. A window shown without a modal run is still open
  // here, so it can be looked up by title; its events have not been run yet, hence processEvents
  // before inspect.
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

// The closure keeps the two raw pointers, not copies, and the table lives until the program ends,
// so pass string literals. The item is looked up when the row is opened, because each bench has
// its own main window and actions.
WindowRow menuRow(const char* title, const char* handler) {
  return WindowRow{title, [title, handler](WindowBench& bench, const InspectWindow& inspect) {
                     QAction* item = menuItem(bench.window(), handler);
                     if (item == nullptr) return false;
                     return openThrough(
                         bench.window(), QString::fromUtf8(title), std::nullopt, [item] { item->trigger(); }, inspect);
                   }};
}

// A frame reached by a menu command that makes a new record and opens its properties.
WindowRow newRecordRow(FrameSlot slot, const char* handler) {
  return WindowRow{std::string("Eigenschaften ") + frameName(slot),
                   [slot, handler](WindowBench& bench, const InspectWindow& inspect) {
                     QAction* item = menuItem(bench.window(), handler);
                     if (item == nullptr) return false;
                     return openThrough(
                         bench.window(), QString(), slot, [item] { item->trigger(); }, inspect);
                   }};
}

// A frame of a selected object: `select` puts the object into the editor's
// selection, the sheet menu's "Eigenschaften" opens it.
WindowRow selectionRow(const std::string& name, FrameSlot slot, std::function<void(EditorState&)> select) {
  // Selects first and triggers second, because the command works on whatever the editor's
  // selection holds at that moment. The name is passed in rather than built from the slot, so two
  // rows can share a frame, as the two Symbol1 rows do.
  return WindowRow{name, [slot, select](WindowBench& bench, const InspectWindow& inspect) {
                     EditorState& editor = bench.window().editor();
                     select(editor);
                     QAction* item = nullptr;
                     for (QAction* candidate : bench.window().items()) {
                       // Several items can carry this handler, so menuItem with its first match is
                       // not enough. Eigenschaften5 is passed over, and as the loop has no break,
                       // the last remaining match is used.
                       if (candidate->property("handler").toByteArray() == "Eigenschaften2Click" &&
                           candidate->objectName() != QStringLiteral("Eigenschaften5"))
                         item = candidate;
                     }
                     if (item == nullptr) return false;
                     const bool seen = openThrough(
                         bench.window(), QString(), slot, [item] { item->trigger(); }, inspect);
                     // Only the selection is reset. The object that select added stays in the
                     // project, so a bench used for several rows collects them; the gallery makes
                     // a new bench per row.
                     editor.selection = SelectionState{};
                     return seen;
                   }};
}

// The kind and the matching count are set together: 4 goes with sheetObjects here, as 1 goes with
// placedSymbols and 2 with connections in the rows below. The type is what separates the three
// rows that use this helper.
void selectSheetObject(EditorState& editor, std::uint8_t type) {
  auto* object = appendToList(editor.currentSheet->sheetObjects, new Blattobjekt);
  object->type = type;
  editor.selection.kind = 4;
  editor.selection.object = object;
  editor.selection.sheetObjects = 1;
}

// Places a symbol that refers to the project's first symbol definition by its id, so the project
// must have at least one definition and a current sheet. It does not select the symbol; callers
// choose the selection kind themselves.
SymbolListendefinition* placeSchuetz(EditorState& editor) {
  auto* placed = appendToList(editor.currentSheet->placedSymbols, new SymbolListendefinition);
  CopyFixedText("K1", placed->name);
  placed->scale = 1.0f;
  placed->symbolId = editor.project->symbols->objectId;
  return placed;
}

// A graphic element of `kind` drawn on the current sheet as the drawing
// tools make it (into the sheet's empty last node), from (400, 300) to
// (1400, 900), and selected.
GraphListNode* drawElement(EditorState& editor, std::uint8_t kind) {
  // Remembered before the element is made, so the selection points at the node the element was
  // drawn into, whatever the drawing state holds afterwards.
  GraphListNode* node = editor.drawing.node;
  editor.drawing.points[0][0] = 400;
  editor.drawing.points[0][1] = 300;
  editor.drawing.points[1][0] = 1400;
  editor.drawing.points[1][1] = 900;
  // On failure the function leaves before touching the selection, and elementRow then skips its
  // fill step.
  if (editor.NewGraphElement(kind, kind == ElementKind::Text ? "Text" : nullptr, 0) == nullptr) return nullptr;
  editor.selection.kind = SelectionKinds::GraphicElement;
  editor.selection.object = node;
  editor.selection.graphics = 1;
  return node;
}

// A frame of a graphic element drawn by `draw` (which fills what its tool's
// frame would), opened through the sheet menu's "Eigenschaften".
WindowRow elementRow(FrameSlot slot, std::uint8_t kind, std::function<void(EditorState&, GraphElement&)> fill) {
  return selectionRow(std::string("Eigenschaften ") + frameName(slot), slot, [kind, fill](EditorState& editor) {
    // The fill runs after the element exists and is selected but before the properties dialog
    // opens, so the frame loads the filled values. An empty fill is allowed, as for the Linie row.
    if (GraphListNode* node = drawElement(editor, kind); node != nullptr && fill) fill(editor, *node->element);
  });
}

// A window the program makes and fills itself before its modal run, made
// here the same way (a child of the main window) and shown.
WindowRow madeRow(const char* name, std::function<std::unique_ptr<QWidget>(Form1& window)> make) {
  // The widget is owned by the unique_ptr although it has a Qt parent. It is deleted when the
  // closure returns, which also takes it off the parent's child list, so the main window does not
  // delete it again. Inspect must not keep the reference.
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
  // The pointer is borrowed from the main window, so the widget is hidden and not deleted. find
  // may also fill the window, since it runs before the window is shown.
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

// The table is made on the first call and the same vector is returned afterwards. Order is visible
// outside: the gallery numbers its pictures by position, so Hauptfenster becomes
// 01_Hauptfenster.png, and a row inserted in the middle renumbers all those after it.
const std::vector<WindowRow>& windowRows() {
  static const std::vector<WindowRow> rows = [] {
    std::vector<WindowRow> made;
    // The main window itself, at the size it opens with.
    made.push_back(WindowRow{"Hauptfenster", [](WindowBench& bench, const InspectWindow& inspect) {
                               Form1& window = bench.window();
                               showSettled(window);
                               inspect(window);
                               window.hide();
                               return true;
                             }});
    made.push_back(menuRow("Projekteigenschaften", "Eigenschaften4Click"));
    made.push_back(menuRow("Projektinfo", "Info2Click"));
    made.push_back(menuRow("Info", "Info1Click"));
    made.push_back(menuRow("Drucken", "Drucken1Click"));
    made.push_back(menuRow("Option", "Option1Click"));
    made.push_back(menuRow("Blattnummerierung", "Blattnummerierung1Click"));
    made.push_back(menuRow("Bibliotheksverwaltung", "Biblitheksverwaltung1Click"));
    made.push_back(menuRow("Listen Export", "ListenExport1Click"));
    made.push_back(madeRow("Exporteinstellung", [](Form1& window) -> std::unique_ptr<QWidget> {
      return std::make_unique<TPExport>(&window);
    }));
    made.push_back(menuRow("Titelgenerator", "Titelgenerator1Click"));
    made.push_back(menuRow("Pfadbeschreibungen", "Pfadbezeichnung1Click"));
    made.push_back(menuRow("Sammelschienenassistent", "Sammelschienenassistent1Click"));
    made.push_back(menuRow("Ausrichtung", "AusrichtenVertikal1Click"));
    made.push_back(menuRow("Neues Schriftfeld", "Schriftfeld1Click"));
    // The placed symbol has to be selected before the item is triggered, because the command
    // receives no symbol of its own.
    made.push_back(WindowRow{"Kontaktspiegel", [](WindowBench& bench, const InspectWindow& inspect) {
                               EditorState& editor = bench.window().editor();
                               editor.selection.kind = 1;
                               editor.selection.object = placeSchuetz(editor);
                               QAction* item = menuItem(bench.window(), "Kontaktspiegelhinzufgen1Click");
                               if (item == nullptr) return false;
                               return openThrough(
                                   bench.window(), QStringLiteral("Kontaktspiegel"), std::nullopt,
                                   [item] { item->trigger(); }, inspect);
                             }});
    // Calls the command object directly instead of a menu item, but still inside openThrough, so
    // the window is caught whether it runs modally or is simply shown.
    made.push_back(WindowRow{"Bauteilliste", [](WindowBench& bench, const InspectWindow& inspect) {
                               EditorState& editor = bench.window().editor();
                               editor.selection.kind = 1;
                               editor.selection.object = placeSchuetz(editor);
                               return openThrough(
                                   bench.window(), QStringLiteral("Bauteilliste"), std::nullopt,
                                   [&bench] { bench.window().contactMirrorCommands().ShowBauteilliste(nullptr); },
                                   inspect);
                             }});
    // The bench has already run this window's ticks and hidden it, so the row only shows it again;
    // start-up is not repeated.
    made.push_back(WindowRow{"Ladestatus", [](WindowBench& bench, const InspectWindow& inspect) {
                               showSettled(bench.startup());
                               inspect(bench.startup());
                               bench.startup().hide();
                               return true;
                             }});
    made.push_back(
        keptRow("Texteigenschaft", [](Form1& window) -> QWidget* { return window.smallWindows().Textchange; }));
    made.push_back(keptRow("Fehler in den Daten", [](Form1& window) -> QWidget* {
      TErrliste* list = window.smallWindows().Errliste;
      StringList lines;
      lines.add("Blatt 1: Symbol ohne Definition");
      lines.add("Blatt 2: Verbindung ohne Ende");
      // The null test is needed here because keptRow checks the pointer only after find has
      // returned.
      if (list != nullptr) list->load(lines);
      return list;
    }));
    // EditSymbolProperties takes no argument, so the project's first symbol definition is opened
    // for editing beforehand, outside the caught command.
    made.push_back(WindowRow{"Symboleigenschaften", [](WindowBench& bench, const InspectWindow& inspect) {
                               Form1& window = bench.window();
                               window.EditSymbol(window.editor().project->symbols, 1, nullptr);
                               return openThrough(
                                   window, QStringLiteral("Symboleigenschaften"), std::nullopt,
                                   [&window] { window.definitionCommands().EditSymbolProperties(); }, inspect);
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
    made.push_back(madeRow("Alternativtextabfrage", [](Form1& window) -> std::unique_ptr<QWidget> {
      return std::make_unique<TTextAbfrage>(&window);
    }));
    made.push_back(madeRow("Importparameter", [](Form1& window) -> std::unique_ptr<QWidget> {
      return std::make_unique<TS7Import>(&window);
    }));
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // and the letter e is one. Joined together, the escape would read as 9Fe and no longer be a
    // single byte.
    made.push_back(
        madeRow("Benutzerma\xC3\x9F"
                "e",
                [](Form1& window) -> std::unique_ptr<QWidget> { return std::make_unique<TUserdat>(&window); }));
    // The properties dialog's frames.
    made.push_back(selectionRow("Eigenschaften Anlage1", FrameSlot::Anlage1, [](EditorState& editor) {
      editor.selection.kind = SelectionKinds::Installation;
      editor.selection.object = editor.currentInstallation;
    }));
    made.push_back(newRecordRow(FrameSlot::Blatt1, "Blatteinfgen1Click"));
    made.push_back(newRecordRow(FrameSlot::Potential1, "ToolButton3Click"));
    made.push_back(newRecordRow(FrameSlot::Leitung1, "NeueLeitung1Click"));
    made.push_back(newRecordRow(FrameSlot::KLeiste1, "ToolButton15Click"));
    made.push_back(newRecordRow(FrameSlot::SSchiene1, "NeueSammelschine1Click"));
    made.push_back(newRecordRow(FrameSlot::Stift1, "ToolButton7Click"));
    made.push_back(newRecordRow(FrameSlot::STextListe1, "Textersetzungsliste1Click"));
    made.push_back(selectionRow("Eigenschaften SBauteil1", FrameSlot::SBauteil1, [](EditorState& editor) {
      editor.selection.kind = SelectionKinds::Component;
      editor.selection.object = editor.NewBauteil(&editor.project->components, "Motorschutz", false, true, 0, 0);
    }));
    // The selected record is of the same type as in the Symbol1 row below; the selection kind
    // alone asks for a different frame.
    made.push_back(selectionRow("Eigenschaften SOwner1", FrameSlot::SOwner1, [](EditorState& editor) {
      editor.selection.kind = SelectionKinds::Owner;
      editor.selection.object = placeSchuetz(editor);
    }));
    made.push_back(selectionRow("Eigenschaften Grafik1", FrameSlot::Grafik1, [](EditorState& editor) {
      editor.selection.kind = SelectionKinds::ProjectPicture;
      editor.selection.object = editor.NewBild(editor.project.get(), "Logo");
    }));
    made.push_back(selectionRow("Eigenschaften Symbol1", FrameSlot::Symbol1, [](EditorState& editor) {
      editor.selection.kind = 1;
      editor.selection.object = placeSchuetz(editor);
      editor.selection.placedSymbols = 1;
    }));
    // Kind 3 selects the symbol definition itself, where kind 1 above selects a symbol placed on
    // the sheet. Both are expected to open the Symbol1 frame, so the name carries a suffix to keep
    // the rows apart.
    made.push_back(selectionRow("Eigenschaften Symbol1 (Definition)", FrameSlot::Symbol1, [](EditorState& editor) {
      editor.selection.kind = 3;
      editor.selection.object = editor.project->symbols;
    }));
    made.push_back(elementRow(FrameSlot::Zeichen1, ElementKind::Linie, nullptr));
    made.push_back(elementRow(FrameSlot::Bild1, ElementKind::Bild, [](EditorState& editor, GraphElement& element) {
      // The element refers to its picture by number, not by pointer, so the picture is added to
      // the project first.
      element.picture.pictureNumber = editor.NewBild(editor.project.get(), "Logo")->number;
      element.picture.frame = 1;
    }));
    made.push_back(elementRow(FrameSlot::Textbox1, ElementKind::Textbox, [](EditorState&, GraphElement& element) {
      element.textBox.fontSize = 8;
      element.textBox.frame = 1;
      element.lines = std::make_unique<StringList>();
      element.lines->setText("Hauptstromkreis\r\nSteuerstromkreis");
    }));
    made.push_back(elementRow(FrameSlot::STab1, ElementKind::Tabelle, [](EditorState&, GraphElement& element) {
      element.table.columns = 3;
      element.table.rows = 2;
      element.table.autoWidth = 1;
      // Six cells for 3 columns by 2 rows, each ended by a zero byte: 7 + 5 + 6 + 5 + 7 + 6 = 36.
      // The length is given because a plain C string would stop at the first zero and keep only
      // "Klemme".
      const std::string cells("Klemme\0Ziel\0Farbe\0X1:1\0-K1:A1\0braun\0", 36);
      element.tableData = std::make_unique<TableData>();
      element.tableData->cells.text = std::make_unique<char[]>(cells.size());
      std::memcpy(element.tableData->cells.text.get(), cells.data(), cells.size());
      // The buffer holds all 36 bytes, but the stored length is 35: it leaves out the zero that
      // ends the last cell. Changing the cell texts means updating the 36 above.
      element.tableData->cells.length = static_cast<std::int32_t>(cells.size() - 1);
    }));
    made.push_back(selectionRow("Eigenschaften SVerbindung1", FrameSlot::SVerbindung1, [](EditorState& editor) {
      editor.selection.kind = 2;
      editor.selection.object = appendToList(editor.currentSheet->connections, new Verbindungsdefinition);
      editor.selection.connections = 1;
    }));
    // This row and the next two differ only in the object's type, which has to lead the properties
    // command to the matching frame.
    made.push_back(selectionRow("Eigenschaften SKlemme1", FrameSlot::SKlemme1, [](EditorState& editor) {
      selectSheetObject(editor, SheetObjectType::TerminalPoint);
    }));
    made.push_back(selectionRow("Eigenschaften SammelS1", FrameSlot::SammelS1,
                                [](EditorState& editor) { selectSheetObject(editor, SheetObjectType::BusbarPoint); }));
    made.push_back(selectionRow("Eigenschaften SVerweis1", FrameSlot::SVerweis1, [](EditorState& editor) {
      selectSheetObject(editor, SheetObjectType::CrossReference);
    }));
    return made;
  }();
  return rows;
}

}  // namespace kd::test
