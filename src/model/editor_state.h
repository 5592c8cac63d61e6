// The editor state: what the main window holds for the model, and the
// operations on it that need no window. The current and shown project, the
// current installation and sheet, the editing project of the symbol,
// title-block and component editors, the drawing state of the element
// factory, the tail caches of the placed-symbol and connection factories,
// the pending pick, the re-spread request, and the selection and hover state
// as the model reads them. Lookups by ID, key and position and the deletion
// of every kind of record live here, because they keep the window's tree,
// choice lists and caches in step.
//
// Owns the current project, the editing project and the undo history (made
// and wired by the constructor, see undo_callbacks.cpp). Holds non-owning
// pointers to the window's controls and observers (editor_observers.h) and to
// the undo history's link; each may be null (then nothing is shown). No Qt:
// the main window wires its controls in, tests wire in recording fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/editor_observers.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/undo_history.h"

namespace kd {

class TUndo;
class FileHandle;

// The list head a factory last appended to and that list's last record, so
// that a run of appends to one list costs constant time per record. Any
// removal from such a list clears it.
template <class Record>
struct TailCache {
  Record** head = nullptr;
  Record* last = nullptr;

  void clear() {
    head = nullptr;
    last = nullptr;
  }
  // Appends behind the cached record when the cache names this list; walks
  // on from it when something was inserted behind it meanwhile, and from the
  // head otherwise.
  void append(Record*& listHead, Record* record) {
    record->next = nullptr;
    Record* tail = (head == &listHead && last != nullptr) ? last : listHead;
    if (tail == nullptr) {
      listHead = record;
    } else {
      while (tail->next != nullptr) tail = tail->next;
      tail->next = record;
    }
    head = &listHead;
    last = record;
  }
  // Links `record` behind `predecessor` (a member of the list); keeps the
  // cache on the true tail.
  void insertBehind(Record*& listHead, Record* predecessor, Record* record) {
    if (predecessor == nullptr) {
      append(listHead, record);
      return;
    }
    record->next = predecessor->next;
    predecessor->next = record;
    if (head == &listHead && last == predecessor) last = record;
  }
};

// The pending pick of the main window (`PickMode` 0 none, 1 cross-reference
// target, 2 owner of a placed symbol, 3 graphic-element link, 4 contact-mirror
// reference) and what was remembered when it began.
struct PickState {
  std::uint8_t mode = 0;
  ObjectId installationId = 0;
  ObjectId sheetId = 0;
  void* source = nullptr;  // the object the pick started from; not owned
  int tabIndex = -1;
  int mirrorRow = 0;
};

// `HoverPart` and `SelectionPart`: the part of the hovered or selected
// object that is meant. A placed symbol's contact pin (an element of its
// definition's drawing), the number of the connection segment that ends at
// a hovered bend point (1 the first), or 1 for the feed end of a busbar
// point. Empty means the object as a whole.
struct ObjectPart {
  const void* pin = nullptr;  // GraphElement of the symbol's definition; not owned
  std::int32_t number = 0;    // segment number, or 1 for the feed end; 0 none

  bool isSet() const { return pin != nullptr || number != 0; }
  bool operator==(const ObjectPart&) const = default;
};

// `LabelHandle`: the text label under the mouse, as the hover test found it
// and the label drag and the properties dialog use it. The pointers lead
// into the owner's records (not owned; valid while the owner lives).
struct LabelReference {
  // The label's text: a TextField for titles, values and sheet-object
  // labels; for a connection label the Bezeichnungsdefinition, which holds
  // its text and length.
  const void* text = nullptr;
  // The record that holds the label's offset from its anchor, alignment and
  // upright flag (the Bezeichnungsdefinition of a connection label), or
  // null when the offset lives in the owner's record beside the anchor.
  void* label = nullptr;
  std::uint8_t kind = 0;            // `LabelKind`: 0 title, 1 value, 2 owner's title, 3 connection label
  std::int32_t* anchorX = nullptr;  // the owner's position fields, sheet units
  std::int32_t* anchorY = nullptr;
  std::int32_t* offsetX = nullptr;  // the label's offset fields, sheet units
  std::int32_t* offsetY = nullptr;
  std::uint8_t* ownerSelected = nullptr;
  std::uint8_t alignment = 0;  // as found: 0 left, 1 centred, 2 right
  bool upright = false;        // as found: written turned a quarter

  bool operator==(const LabelReference&) const = default;
};

struct SelectionState {
  ObjectPart part;  // `SelectionPart`
  int placedSymbols = 0;
  int graphics = 0;
  int connections = 0;
  int sheetObjects = 0;
  std::uint8_t kind = 0;   // `SelectionKind`, 0 to 22
  void* object = nullptr;  // the selected object; not owned
  int groups = 0;          // selected top-level group headers
  int grouped = 0;         // selected group headers plus their members
  bool boundsValid = false;
  std::int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct HoverState {
  std::uint8_t kind = 0;   // `HoverKind`
  void* object = nullptr;  // not owned
  ObjectPart part;         // `HoverPart`
  Verbindungsdefinition* connection = nullptr;
  int routePoint = -1;
  std::string text;
  std::int32_t mouseX = 0, mouseY = 0;
  bool fixedElement = false;

  void clear() { *this = HoverState(); }
};

// Counts of a project (`TForm1::GetProjektInfo`).
struct ProjektInfo {
  std::int32_t installations = 0;
  std::int32_t sheets = 0;
  double latestDate = 0.0;
};

class EditorState {
 public:
  EditorState();
  ~EditorState();
  EditorState(const EditorState&) = delete;
  EditorState& operator=(const EditorState&) = delete;

  // --- controls and observers of the window (not owned; may be null) ---
  TreeControl* PListe = nullptr;
  ChoiceList* Leitungsliste = nullptr;
  ChoiceList* Stiftliste = nullptr;
  ChoiceList* Klemmliste = nullptr;
  ChoiceList* SymStifte = nullptr;
  SheetTabs* Tab = nullptr;
  EditorWindowObserver* window = nullptr;
  UndoHistoryLink* undo = nullptr;

  // --- current objects ---
  std::unique_ptr<Projektdefinition> project;  // the current project
  Projektdefinition* shownProject = nullptr;
  Anlagendefinition* currentInstallation = nullptr;
  Blattdefinition* currentSheet = nullptr;
  // The view record of the tab left last, and of the tab shown; each null
  // or a live record (closing a tab clears them).
  Ansichtsdefinition* PreviousView = nullptr;
  Ansichtsdefinition* shownView = nullptr;
  std::unique_ptr<Projektdefinition> editingProject;  // holds the editing sheets (kinds 97 to 99)
  std::string projectPath;
  // After a load that failed or found damage the project is bound to no
  // file (projectPath empty), so "Speichern" asks for a name; the save-as
  // dialog proposes this one, the path that was read. Empty otherwise, and
  // cleared by a new project, a clean load and a successful save.
  std::string proposedProjectPath;
  std::string projectFontName;
  // The pixels the pictures of a project read may decode together
  // (kProjectPicturePixels).
  std::int64_t projectPicturePixels = 500'000'000;
  std::uint8_t projectState = 0;
  // The options and the recent-files list, read at start-up and written at the end.
  Settings settings;

  // --- editing state read by the model ---
  DrawingState drawing;
  TailCache<SymbolListendefinition> placedSymbolTail;
  TailCache<Verbindungsdefinition> connectionTail;
  ObjectId lastPlacedSymbolId = 0;
  PickState pick;
  bool respreadRequested = false;
  SelectionState selection;
  // The drawing area of the current sheet (sheet_paper.h), set by the tab
  // switch: grid snapping starts at the path origin; the current paths run
  // from DrawingLeft to DrawingRight. Tenths of a millimetre.
  std::int32_t PathOriginX = 0;
  std::int32_t PathOriginY = 0;
  std::int32_t DrawingLeft = 0;
  std::int32_t DrawingRight = 0;
  HoverState hover;
  LabelReference labelHandle;       // `LabelHandle`, filled by the hover test
  std::int32_t runningCounter = 0;  // reset with the project
  bool frameResizeMode = false;
  std::uint8_t terminalPlanModeCopy = 1;
  // Recomputes the selection bounds after the selection changed (the
  // geometry layer's `TForm1::UpdateSelectionBounds`); may be empty.
  std::function<void()> updateSelectionBounds;

  // --- lookups (null or 0 when the owner or list is null or nothing matches) ---
  Symboldefinition* FindSymbol(Symboldefinition* start, int position, ObjectId id) const;
  Bauteildefinition* FindBauteil(Bauteildefinition* start, int position, ObjectId id) const;
  static SymbolListendefinition* FindPlacedSymbol(SymbolListendefinition* start, int position, ObjectId id);
  Bilddefinition* FindBild(std::int32_t number) const;
  Leitungsdefinition* FindLeitung(std::int32_t key) const;
  Potentialdefinition* FindPotential(std::int32_t key) const;
  static Stiftdefinition* FindStift(Stiftdefinition* start, std::int32_t key, int position);
  static Schienendefinition* FindSchiene(const Anlagendefinition* installation, ObjectId id);
  static Klemmendefinition* FindKlemme(const Anlagendefinition* installation, std::uint64_t key);
  static Blattdefinition* FindBlattById(const Anlagendefinition* installation, ObjectId id);
  static Anlagendefinition* FindAnlageById(const Projektdefinition* project, ObjectId id);
  static Blattobjekt* FindSheetObject(const Blattdefinition* sheet, ObjectId busbarId, ObjectId objectId);
  static Verbindungsdefinition* FindVerbindung(const Blattdefinition* sheet, ObjectId id);
  static const char* FindAltText(const Alternativtextdefinition* start, std::int32_t index, std::int32_t value);
  static Klemmfolgedefinition* FindKlemmfolge(Klemmfolgedefinition* start, ObjectId terminalPointId);
  static int KlemmeIndex(const Anlagendefinition* installation, std::uint64_t key);
  static int StiftIndex(const Stiftdefinition* start, std::int32_t key);
  int LeitungIndex(std::int32_t key) const;

  // --- deletion of catalogue records ---
  Symboldefinition* DeleteSymbol(Symboldefinition* head, ObjectId id);
  Bauteildefinition* DeleteBauteil(Bauteildefinition* head, ObjectId id);
  void DeleteLeitung(Projektdefinition* owner, std::int32_t key);
  void DeleteStift(Stiftdefinition** headCell, std::int32_t key);
  void DeletePotential(Projektdefinition* owner, Potentialdefinition* potential);
  void DeleteBild(Projektdefinition* owner, Bilddefinition* picture, std::int32_t number);
  void DeletePlatzhaltergruppe(Projektdefinition* owner, Platzhaltergruppendefinition* group);
  void DeleteSchiene(Anlagendefinition* installation, Schienendefinition* busbar);
  void DeleteKlemme(Anlagendefinition* installation, Klemmendefinition* strip);
  void DeleteKlemmfolge(Klemmfolgedefinition** headCell, Klemmfolgedefinition* entry);
  void DeleteAltText(Alternativtextdefinition** headCell, Alternativtextdefinition* entry);
  void DeleteOption(Optionsdefinition** headCell, Optionsdefinition* entry);
  void DeleteParameter(Parameterdefinition** headCell, Parameterdefinition* entry);
  void DeleteParameterwerte(Parameterwertdefinition** headCell, Parameterwertdefinition* entry);
  void FreeSchriftfeld(std::unique_ptr<Schriftfelddefinition>* slot);
  void FreeGraphDaten(std::unique_ptr<GraphDaten>* slot);

  // --- deletion of sheet content; without `freeRecord` the removed record stays
  // alive for the undo history and is returned ---
  SymbolListendefinition* DeletePlacedSymbol(Blattdefinition* sheet, bool freeRecord, ObjectId id);
  Verbindungsdefinition* DeleteVerbindung(Blattdefinition* sheet, Verbindungsdefinition* connection, bool freeRecord);
  Blattobjekt* DeleteBlattobjekt(Blattdefinition* sheet, bool freeRecord, ObjectId id);
  Spiegelkontaktdefinition* DeleteSpiegelkontakte(Spiegelkontaktdefinition** headCell, Spiegelkontaktdefinition* row,
                                                  bool freeRecord);
  GraphListNode* DeleteGraphElement(Blattdefinition* sheet, GraphListNode* node, bool freeRecord);
  IdListendefinition* RemoveIdListEntry(IdListendefinition** headCell, IdListendefinition* node);
  // Current-path descriptions (the list generator's service).
  Pfadbeschreibungsdefinition* DeletePfadbezeichnung(Pfadbeschreibungsdefinition** headCell,
                                                     Pfadbeschreibungsdefinition* description, bool freeRecord);

  // --- deletion of sheets, installations and the project ---
  void DeleteBlatt(Anlagendefinition* installation, Blattdefinition* sheet);
  void DeleteAnlage(Projektdefinition* owner, Anlagendefinition* installation);
  void FreeProject(std::unique_ptr<Projektdefinition>* slot);
  // Frees the cached generated lists of an installation (null: all of the project's).
  static void ClearListCache(Projektdefinition* owner, const Anlagendefinition* installation);

  // --- services of the main window that are model logic ---
  // Renumbers the terminals of a strip (raising its change count first) or
  // of every changed strip of the installation; writes without recording.
  void RenumberTerminals(Anlagendefinition* installation, Klemmendefinition* strip);
  static void SetBlattFlagBit2(Anlagendefinition* installation, std::uint8_t value);
  // Replaces the destination list by a deep copy of the source: every
  // entry of the destination is freed (and forgotten by the undo history),
  // then each source entry is appended in order with its number, text and
  // value. Nothing happens when either is null; nothing is recorded.
  // (list_copies.cpp)
  void CopyAlternativtexte(const Alternativtextdefinition* source, Alternativtextdefinition** destination);
  static void FreeVerbindungspunkte(Verbindungsdefinition* connection);
  static void GetProjektInfo(const Projektdefinition* owner, ProjektInfo* info);
  // The current path (column) at model x, or -1.
  static int GetStrompfad(std::int32_t x, const Anlagendefinition* installation, int firstNumber,
                          const Blattdefinition* sheet);
  // Shows (and with `store` first stores) the project status in panel 2.
  void ShowProjectStatus(std::uint8_t status, bool store);
  void ShowProgress(int value);
  // Reads (false) or writes (true) the settings file beside the program.
  void LoadSaveSettings(bool write);
  // With a path: moves it to the front of the recent projects; then shows them.
  void UpdateRecentFiles(const char* path);
  // Sets or clears selection marks on the current sheet: kind 0 all kinds,
  // 1 placed symbols, 2 connections, 4 sheet objects, 6 graphic-list nodes;
  // a null object means every object of the kind. Keeps the selection
  // counts and the commands that need a selection in step; never repaints.
  void MarkSelection(std::uint8_t kind, bool on, void* object);
  // After an old fixed-record project was read: page -1 becomes page 0 with
  // condition "=", page 0 gets condition ">="; a symbol definition without a
  // drawing is passed over.
  static void ConvertPageConditions(Symboldefinition* first);
  // Fills an installation choice list (names as Windows-1252 bytes, data the
  // record), optionally behind "Alle" (data 0), and chooses an entry.
  static void FillAnlageAuswahl(ChoiceList* list, Anlagendefinition* first, bool withAll,
                                const Anlagendefinition* choose);
  // Turns a terminal-strip image of files before version 15 (at least 92
  // bytes: the designation as text at 40 to 51, the values at 52 to 91 that
  // now lie at 40 to 79) into the present record. False when too short.
  static bool ConvertKlemmleiste(std::span<const std::uint8_t> oldImage, Klemmendefinition* strip);

  // The portrait-or-landscape default x of a busbar point on a sheet of the
  // installation: left margin + 80 (portrait) or bottom margin + 80.
  static std::int32_t defaultBusbarPointX(const Anlagendefinition* installation, const Blattdefinition* sheet);

  // --- project file writer ---
  // A save sets the undo history's saved mark and asks it which sheets changed.
  // Saves the current project (or template) to `path`; false, with a message,
  // when it failed (the project then still counts as modified).
  bool SaveProjectFile(const char* path);
  // "Speichern": saves to the current path, or asks for a name.
  void SpeichernExecute();

 private:
  void markGraphics(Blattdefinition* sheet, bool on, GraphListNode* node);
  template <class Record>
  void markList(Record* head, bool on, Record* record, int& count);
  // Forgets the undo entries into memory freed now. Inside a deletion the
  // ranges are collected and purged once when the outermost deletion ends
  // (PurgeBatch); outside one, at once.
  void forgetUndoOf(const void* begin, std::size_t size);
  void flushUndoPurge();
  // The undo history's freeing scope: its runs of frees are one batch.
  void openUndoFreeingScope(bool open);
  int m_purgeDepth = 0;
  std::vector<MemoryRange> m_pendingPurge;
  // Keeps a deletion's purges together: the history is purged once when the
  // outermost deletion ends, however many records it freed (a purge walks
  // every entry of every history, so one per record was quadratic). Every
  // deletion function opens one.
  class PurgeBatch {
   public:
    explicit PurgeBatch(EditorState& editor) : m_editor(editor) { ++m_editor.m_purgeDepth; }
    ~PurgeBatch() {
      if (--m_editor.m_purgeDepth == 0) m_editor.flushUndoPurge();
    }
    PurgeBatch(const PurgeBatch&) = delete;
    PurgeBatch& operator=(const PurgeBatch&) = delete;

   private:
    EditorState& m_editor;
  };
  template <class Record>
  void forgetUndoOfRecord(const Record* record) {
    if (record != nullptr) forgetUndoOf(record, sizeof(Record));
  }
  void dropReferencesTo(const void* record);
  void freePlacedSymbol(SymbolListendefinition* placed);
  void freeVerbindung(Verbindungsdefinition* connection);
  void freeBlattobjekt(Blattobjekt* object);
  // Marks the terminal point's entry in its strip of that installation free.
  void releaseTerminalEntry(const Anlagendefinition* installation, const Blattobjekt* object);
  // The installation of the open project (or else of the symbol edit) with the sheet's installation ID.
  const Anlagendefinition* installationOfSheet(const Blattdefinition* sheet) const;
  void freeSheetObjects(const Anlagendefinition* installation, Blattdefinition* sheet);
  // Remove-only by the record's address (undo and redo own that record).
  void takeOutPlacedSymbol(Blattdefinition* sheet, SymbolListendefinition* placed);
  void takeOutBlattobjekt(Blattdefinition* sheet, Blattobjekt* object);
  void freeGraphNode(GraphListNode* node);
  void freeSheet(Anlagendefinition* installation, Blattdefinition* sheet);
  void clearCurrentSheet();
  bool isCurrentProject(const Projektdefinition* owner) const;

  // --- undo history wiring ---
 public:
  // The one undo history, made and wired by the constructor: its object and
  // field callbacks are the two methods below, its three actions report to
  // `window` as Speichern, Rueckgaengig and Redo, and the objects its
  // entries own are freed by the deletion functions' own free paths. `undo`
  // points at a link over it unless a caller replaces it.
  std::unique_ptr<TUndo> undoHistory;
  // Services of the geometry layer that undo needs; an empty hook is skipped.
  // Recomputes a placed symbol's box (`TForm1::UpdatePlacedSymbolBox`).
  std::function<void(SymbolListendefinition* placed)> updatePlacedSymbolBox;
  // Moves one segment of a hand route (`TForm1::DragConnectionSegment`);
  // offsets in sheet units (0.1 mm), the vertical one first.
  std::function<void(Verbindungsdefinition* connection, std::int32_t bendNumber, bool preview, std::int32_t dy,
                     std::int32_t dx)>
      dragConnectionSegment;

  // Puts an object back into its list (remove false) or takes it out again;
  // the object kinds and what `object` points at are UndoObjectKind's.
  void UndoObjectCallback(std::uint8_t objectKind, void* object, bool remove);
  // Refreshes what depends on a field the history has just restored.
  void UndoFieldCallback(std::uint8_t changeKind, void* target, UndoNotify notify);
  // The commands Rueckgaengig (clears the selection marks first) and Redo;
  // both ask for a repaint afterwards.
  void Undo();
  void Redo();

 private:
  void wireUndoHistory();
  void unwireUndoHistory();
  void undoPlacedSymbol(SymbolListendefinition* placed, bool remove);
  void undoConnection(Verbindungsdefinition* connection, bool remove);
  void undoSheetObject(Blattobjekt* object, bool remove);
  void undoGraphNode(GraphListNode* node, bool remove);
  void undoShift(UndoShiftRecord& shift, bool remove);
  void undoLinkTarget(const UndoLinkTargetRecord& record, bool remove);
  void undoTerminalAssignment(const UndoTerminalAssignmentRecord& record, bool remove);
  Anlagendefinition* installationOfCurrentSheet() const;
  std::unique_ptr<UndoHistoryLink> m_undoLink;

  // --- record factories ---
 public:
  // Every record is made here or by the plain factories of
  // record_factories.h: allocated, appended at the tail of its list, given
  // its ID or key, default name and defaults, and, when it belongs to the
  // current project, shown in the project tree and the choice lists. Nothing
  // is recorded in the undo history. Null when an owner or list is missing.
  // (catalogue_factories.cpp, sheet_factories.cpp, new_project.cpp)

  // The library trees and the library's symbol and component lists (owned
  // by the library); library definitions get their nodes there.
  TreeControl* BListe = nullptr;
  TreeControl* TeilListe = nullptr;
  Symboldefinition** librarySymbols = nullptr;
  Bauteildefinition** libraryComponents = nullptr;
  // The sheet view's fit zoom (-1 before the first layout) and paint size
  // in pixels, kept by the window; a new sheet tab starts from them.
  float fitZoom = -1.0f;
  std::int32_t paintWidth = 0;
  std::int32_t paintHeight = 0;
  // Reads a title-block file into a slot (LoadTitleBlockFile unless a
  // caller replaces it); unset, a project that asks for one gets none.
  std::function<bool(const char* path, std::unique_ptr<Schriftfelddefinition>* slot)> loadTitleBlockFile =
      [this](const char* path, std::unique_ptr<Schriftfelddefinition>* slot) { return LoadTitleBlockFile(path, slot); };

  std::unique_ptr<Projektdefinition> AllocProjekt() const;
  // `copy`: the stored bytes of an installation to copy (ID, flag byte,
  // texts and sheet format), as a reader or the copy command has them.
  Anlagendefinition* NewAnlage(Projektdefinition* owner, std::uint8_t flagByte, bool treeOpen,
                               const AnlagendefinitionStored* copy, const char* name);
  // A detached sheet is linked nowhere and belongs to the caller.
  Blattdefinition* NewBlatt(Projektdefinition* owner, Anlagendefinition* installation, bool detached, bool newId,
                            std::uint8_t kind);
  // Makes the sheet tab (and, without a sheet, first the sheet); the tab position or -1.
  int AddBlattToAnlage(Anlagendefinition* installation, Blattdefinition* sheet);
  // Notes that the tab with this view record became current: the record
  // shown before becomes `PreviousView`.
  void NoteShownView(Ansichtsdefinition* view);
  // Closes one tab (or all with -1) with its view record; when the current
  // tab went, the one current before it (else the first) becomes current.
  // Leaves the sheets' open bits alone. True when a tab was closed.
  bool CloseSheetTabs(int index);
  // A middle click on a tab: closes it and clears its sheet's open bit.
  void CloseTabOfSheet(int index);
  // The tab menu's closing items: the selected tab, all tabs, or those of
  // the selected tab's installation. Editing tabs stay open.
  enum class SheetCloseScope { Selected, All, Installation };
  void Blattschlieen1Click(SheetCloseScope scope);
  // The tree menu's "Blatt schliessen" (false) and "Alle Blätter dieser
  // Anlage  schließen" (true) on the marked sheet node of the project tree:
  // closes the tab of that sheet, or of every sheet of its branch, and
  // clears their open bits.
  void Blattschliessen1Click(bool wholeInstallation);
  // Which closing items of the tab menu apply: "Blatt schliessen" needs a
  // selected drawing tab, "Alle Blätter dieser Anlage schließen" two
  // installations in the project.
  struct TabMenuState {
    bool closeSelected = false;
    bool closeInstallation = false;
  };
  TabMenuState PopupMenu3Popup() const;
  // Refills the terminal-strip choice: "Keine Zuordnung", then the
  // installation's strips; the one with `key` becomes current.
  void FillKlemmliste(const Anlagendefinition* installation, std::int32_t key);
  // Counts the selection marks of the sheet into the selection counts (all
  // 0 without a sheet) and shows the commands that need a selection.
  void RecountSelection(const Blattdefinition* sheet);
  // Cut, copy and delete need a selection; grouping needs more than one
  // loose graphic element or a part of a group beside others, ungrouping a
  // graphic selection of whole groups.
  void ShowSelectionCommands();
  // The first tab showing that sheet of that installation, or -1.
  int FindBlattTab(ObjectId sheetId, ObjectId installationId) const;
  // Gives `sheet` the place of `number` in the installation's sheet list
  // (ordered by number), moving its tab and its node in the project tree
  // along. `insert`: the sheet is not linked yet and is linked in here.
  // -1 when refused (a missing record, number 0 for a sheet other than a
  // cover sheet, a number another sheet has: with its message); else the
  // number of sheets before it, or 0 when nothing had to move. The caller
  // writes the number into the sheet.
  int MoveSheetNumber(Anlagendefinition* installation, Blattdefinition* sheet, std::uint32_t number, bool insert);
  Symboldefinition* NewSymbol(Symboldefinition** headCell, const char* name, bool newId, std::int32_t groupKeyLow,
                              std::int32_t groupKeyHigh, std::unique_ptr<GraphDaten> drawing);
  Bauteildefinition* NewBauteil(Bauteildefinition** headCell, const char* name, bool tree, bool newId,
                                std::int32_t groupKeyLow, std::int32_t groupKeyHigh);
  Klemmendefinition* NewKlemme(Anlagendefinition* installation, const char* name, bool noDesignation, bool tree);
  Schienendefinition* NewSchiene(Anlagendefinition* installation, const char* name, bool newId);
  Leitungsdefinition* NewLeitung(Projektdefinition* owner, bool tree);
  Potentialdefinition* NewPotential(Projektdefinition* owner, const char* name, bool tree);
  // `keyInUse`: the highest pen key the elements drawn with the list still
  // name (see HighestPenKeyNamed); the new key lies above it as well.
  Stiftdefinition* NewStift(Stiftdefinition** headCell, const char* name, bool noList, std::int32_t keyInUse = 0);
  // The highest pen key that the elements of the project's sheets and title
  // blocks, its wire types and its busbars name, 0 for none.
  std::int32_t HighestProjectPenKeyNamed() const;
  Bilddefinition* NewBild(Projektdefinition* owner, const char* name);
  // Into the current project (the first form) or the owner's; the tree node
  // only for the current project.
  Platzhaltergruppendefinition* NewPlatzhaltergruppe(const char* name, bool tree);
  Platzhaltergruppendefinition* NewPlatzhaltergruppe(Projektdefinition* owner, const char* name, bool tree);
  SymbolListendefinition* NewPlacedSymbol(Projektdefinition* owner, Blattdefinition* sheet, bool newId,
                                          ObjectId symbolId);
  // Behind `predecessor`, or at the end of the list without one.
  Verbindungsdefinition* NewVerbindung(Verbindungsdefinition** headCell, bool newId,
                                       Verbindungsdefinition* predecessor);
  // `related`: the Klemmendefinition (type 0), Schienendefinition (type 1)
  // or target Blattdefinition (type 2), or null.
  Blattobjekt* NewBlattobjekt(Blattdefinition* sheet, std::uint8_t type, bool newId, void* related);
  // Creates an element of the kind in the drawing state's empty node and
  // appends a fresh empty node; null when the state has no empty node.
  GraphElement* NewGraphElement(std::uint8_t kind, const char* text, std::uint8_t byteValue);
  // Empties the project tree and adds the seven root branches.
  void BuildProjectTree();
  // The built-in title block into the slot (null: the current project's);
  // the slot's previous title block is freed. Null without a slot.
  Schriftfelddefinition* CreateDefaultTitleBlock(std::unique_ptr<Schriftfelddefinition>* slot);
  // Replaces the current project by a new one with its defaults.
  void NewProject();

  // The project tree's root branch of a code (ProjectBranch), and an
  // installation's branch (0 busbars, 1 terminal strips, 2 sheets); null
  // when the tree does not show it.
  TreeElement* rootBranch(std::uint8_t code) const;
  TreeElement* installationBranch(const Anlagendefinition* installation, int index) const;

 private:
  void addPlaceholderGroupNode(Platzhaltergruppendefinition* group);

  // --- project file reader ---
 public:
  // Opens a project (or, with `isTemplate`, a template: no path is kept)
  // into the current project (`slot` null), or into a second project left
  // in the caller's empty `slot`, also after a failure. True when the file
  // was read without a final error; a failure is shown in a message box.
  // A file that cannot be opened, is no project file or has a version that
  // cannot be read changes nothing. The collected error list goes to the
  // window after every load that found damage, failed or not; after such a
  // load into the current project it is bound to no file (see
  // proposedProjectPath).
  // (project_load.cpp; the chunk stream is read by project_reader.h.)
  bool LoadProjectFile(const char* path, bool isTemplate, std::unique_ptr<Projektdefinition>* slot);
  // The sheet-file command: reads nothing.
  int LoadBlattFile(const char* path);
  // The reader of the old fixed-record versions 5 to 9, given the open file
  // after its header and the version; unset, such files fail to load.
  std::function<bool(FileHandle& file, int version)> loadLegacyProject;

 private:
  void beginCurrentProjectLoad();
  void finishCurrentProjectLoad(const char* path, bool failed);

  // --- project merge ---
 public:
  // "Projekt hinzufügen": asks for a project or template file, reads it
  // into a second project, lets the user check its installations and merges
  // the checked ones; the second project is always freed. (project_merge.cpp)
  void Projekthinzufgen1Click();
  // "Neues Blatt": a sheet with defaults in the current installation (else
  // the project's first), shown in its new tab.
  void ToolButton4Click();
  // "Hinzufügen" / "Anlage": an installation with its first terminal strip
  // and first sheet, shown in its new tab.
  void NeueAnlage1Click();
  // What the sheet frame of the properties dialog sets for a new sheet.
  struct NewSheetFields {
    std::uint8_t kind = SheetKind::Schaltplan;
    bool portrait = false;
    bool autoContinue = false;       // "Auto+"
    std::int32_t currentPaths = -1;  // -1: the installation's
    std::string name;                // Windows-1252
    std::string place;
    std::int64_t kindOption = 0;  // "Zusatz", by kind
  };
  // Makes a sheet with these fields and `number` in the installation, at
  // its place in number order, with its tree node and its tab (not yet
  // selected: `tab` receives its index); marks the installation's lists out
  // of date and the project modified. Null, and nothing made, when the
  // number is refused (MoveSheetNumber).
  Blattdefinition* AddNumberedSheet(Anlagendefinition* installation, const NewSheetFields& fields, std::uint32_t number,
                                    int* tab);
  // Moves the installations of `second` whose line in `checked` is set (in
  // list order; missing lines count as unchecked) to the end of the current
  // project, with their tree branches and the symbol definitions their
  // placed symbols need that the current catalogue lacks; with at least one
  // installation the placeholder groups of `second` move too. An installation
  // whose ID the current project already has stays behind, and a message
  // names it. Marks the project modified when anything moved. Returns the
  // number of installations moved.
  int MergeProject(Projektdefinition& second, const std::vector<bool>& checked);

 private:
  std::vector<Anlagendefinition*> installationsToMerge(Projektdefinition& second,
                                                       const std::vector<bool>& checked) const;
  void moveNeededSymbols(Projektdefinition& second, const std::vector<Anlagendefinition*>& installations);
  void addMergedInstallationBranch(const Anlagendefinition* installation);

  // --- legacy project reader ---
 public:
  // Reads a project of the old fixed-record format (versions 5 to 9) from
  // the open file, positioned after its header, into a new current project,
  // and closes the file. True when the whole file was read; after a failure
  // what was read stays in the project and the caller reports it. The
  // constructor installs this as `loadLegacyProject`. (legacy_reader.cpp)
  bool LoadLegacyProjectFile(FileHandle& file, int version);
  // The same over the bytes that follow the header.
  bool ReadLegacyProject(std::span<const std::uint8_t> bytes, int version);

  // --- title blocks ---
 public:
  // (title_block_commands.cpp; the file layout is title_block_file.h's.)
  // Frees the slot's title block, then reads the file into a new one that
  // goes into the slot on success. A file that cannot be opened or is not a
  // whole title-block file is shown in a warning box; false then, and the
  // slot stays empty. Null arguments: false, nothing changes.
  bool LoadTitleBlockFile(const char* path, std::unique_ptr<Schriftfelddefinition>* slot);
  // Writes the slot's title block through a temporary file. Shows nothing;
  // false when there is nothing to write or the file could not be written
  // (then `errorText`, when given, receives the system's reason).
  bool SaveTitleBlockFile(const char* path, std::unique_ptr<Schriftfelddefinition>* slot,
                          std::string* errorText = nullptr);

  // An entry of the title-block dialogs' lists.
  struct TitleBlockChoice {
    std::string name;                             // Windows-1252
    Anlagendefinition* installation = nullptr;    // null: the whole project
    Schriftfelddefinition* titleBlock = nullptr;  // the entry's own, if any
  };
  struct TitleBlockChoices {
    std::vector<TitleBlockChoice> entries;
    int preselected = 0;
    bool listEnabled = true;
  };
  enum class TitleBlockSource { Vorgabeschriftfeld, AusDatei };
  // What the dialog "Neues Schriftfeld" was confirmed with.
  struct TitleBlockAssignment {
    Anlagendefinition* installation = nullptr;  // null: "Gesamtes Projekt"
    TitleBlockSource source = TitleBlockSource::Vorgabeschriftfeld;
    std::string fileName;  // "Aus Datei"; empty removes the target's title block
  };
  // Runs the dialog "Neues Schriftfeld" over its list "Anlagen"; nullopt when
  // it was not confirmed.
  using AssignTitleBlockDialog = std::function<std::optional<TitleBlockAssignment>(const TitleBlockChoices&)>;
  // Runs the dialog "Schriftfeldauswahl" over its list "Wahl"; the chosen
  // entry's index, or -1 when cancelled.
  using ChooseTitleBlockDialog = std::function<int(const TitleBlockChoices&)>;

  // The list "Anlagen": "Gesamtes Projekt", then every installation.
  TitleBlockChoices TitleBlockTargets() const;
  // Whether an open editing tab edits this title block.
  bool IsTitleBlockBeingEdited(const Schriftfelddefinition* titleBlock) const;
  // Gives the project or an installation of it a title block: the built-in
  // one, one read from a file, or (a file without a name) none. Refused with
  // a warning, and false, while a tab edits the target's title block. A file
  // that cannot be read is reported by LoadTitleBlockFile and changes
  // nothing: the target keeps its title block, the project is not modified,
  // and the result is false.
  bool AssignTitleBlock(const TitleBlockAssignment& assignment);
  // "Schriftfeld": the dialog, then AssignTitleBlock and a repaint.
  void Schriftfeld1Click(const AssignTitleBlockDialog& runDialog);
  // "Schriftfeld speichern": the current installation's own title block, else
  // the project's, into a file the user names. A file that cannot be written
  // is reported with its name; nothing else changes.
  void Schriftfeldspeichern1Click();
  // The list "Wahl": "Projekt" when the project has a title block, then every
  // installation with its own; the current installation's entry preselected.
  TitleBlockChoices EditableTitleBlocks() const;
  // "Schriftfeld bearbeiten": lets the user choose where there is a choice
  // (or an installation's title block to confirm), then opens an editing tab.
  void Schriftfeldbearbeiten1Click(const ChooseTitleBlockDialog& runDialog);
  // "Neues Symbol": an editing tab on a new, empty symbol definition.
  void NeuesObjekt1Click();

  // --- sheet renumbering ("Blattnummerierung") ---
  // One sheet of the renumbering list: its new number and its position in
  // the installation's list before.
  struct NeuNummer {
    Blattdefinition* sheet = nullptr;
    std::uint32_t number = 0;
    int oldPosition = 0;
  };
  // The entries of the dialog, each with its default text already put in
  // where it was empty (sheet-number texts, Windows-1252).
  struct RenumberRequest {
    Anlagendefinition* installation = nullptr;
    std::string von;   // first old number of the range
    std::string bis;   // last old number of the range
    std::string ab;    // new number of the first sheet of the range; no default
    std::string plus;  // step between new numbers
  };
  // Checks the request, numbers the range anew and, when the order of the
  // sheets changes, asks first. A refusal shows its warning and changes
  // nothing. True when the sheets were renumbered (the dialog may close).
  bool RenumberSheets(const RenumberRequest& request);
  // Writes the numbers of the sorted list, with `reorder` relinking the sheets
  // in its order and moving their tree branches; the open sheets take the
  // installation's tabs in the new order, each tab moving with its view
  // record, and the selected tab stays selected. Leaves no undo step but marks the
  // project modified. False when the installation or the list is missing.
  bool ReorderSheets(Anlagendefinition* installation, const std::vector<NeuNummer>& list, bool reorder);
};

// Texts of the project merge (UTF-8).
inline constexpr const char* kMergeDialogTitle = "Projekt hinzuf\xC3\xBCgen";
inline constexpr const char* kMergeFileFilter = "Kordalas Projekt|*.kdr|Kordal Vorlage|*.kdv";
inline constexpr const char* kMergeSkippedText =
    "Folgende Anlagen sind bereits im Projekt vorhanden und wurden nicht hinzugef\xC3\xBCgt:";

// The warning that refuses to replace or delete a title block a tab edits
// (UTF-8).
inline constexpr const char* kTitleBlockBeingEditedText =
    "Das Schriftfeld wird gerade bearbeitet und kann deshalb nicht ge\xC3\xA4ndert werden";
inline constexpr const char* kTitleBlockBeingEditedCaption = "Achtung";

// Text helpers of the main window that the model's Parts use.
// 1 plus the number of line feeds; 1 for a null text.
int CountTextLines(const char* text);
// Finds the 1-based line `lineNumber`: its start offset and its length
// without CR and LF. False (length 0) when the text has no such line.
bool FindTextZeile(int* start, int* length, const char* text, int lineNumber);

}  // namespace kd
