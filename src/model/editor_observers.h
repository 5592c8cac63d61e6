// What the editor state tells the window, and what it asks of the window's
// controls: the project tree, the choice lists (wire types, pens, terminal
// strips, the symbol editor's pens), the sheet tabs with their view records,
// status texts, enabled commands, repaint requests, progress and the
// load-error list. The Qt main window implements these; tests use recording
// fakes. Also the link to the undo history that deletions need.
//
// Interfaces only (plus the plain tree and choice-list stores that a control
// or a fake can use as its data). Nothing here depends on Qt; the editor
// state holds non-owning pointers to implementations that outlive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/load_error_report.h"
#include "model/object_id.h"
#include "model/settings_file.h"
#include "model/undo_records.h"

namespace kd {

struct Anlagendefinition;
struct Blattdefinition;
struct Schriftfelddefinition;
struct Bauteildefinition;
struct Symboldefinition;
struct SymbolListendefinition;
struct GraphListNode;
struct Stiftdefinition;
struct Optionsdefinition;
struct Alternativtextdefinition;
struct Parameterdefinition;

// A node of a tree control (the project tree `PListe`, the library trees).
// Owned by its tree; the model keeps plain pointers until the node is deleted.
struct TreeElement {
  std::string ownName;                 // the name when copied
  const char* borrowedName = nullptr;  // the record's name when not copied
  int icon = 0;                        // 1-based icon index
  bool open = false;
  bool region = false;         // drawn bold
  bool exact = false;          // exact-match flag
  std::uint64_t id = 0;        // record ID or key widened to 64 bits
  const void* data = nullptr;  // branch code or record, as the caller chose
  TreeElement* parent = nullptr;
  TreeElement* firstChild = nullptr;
  TreeElement* nextSibling = nullptr;

  const char* name() const { return borrowedName != nullptr ? borrowedName : ownName.c_str(); }
};

// The operations of a tree control that the model uses. Names are
// Windows-1252 bytes, as the model keeps them; the control converts them.
class TreeControl {
 public:
  virtual ~TreeControl() = default;
  // Appends as the last child of `parent` (null: at the root). Without
  // `copyName` the element shows `name`, which the caller keeps alive.
  virtual TreeElement* Add(TreeElement* parent, const char* name, const void* data, std::uint64_t id,
                           bool copyName) = 0;
  // Removes the element with its subtree; null empties the tree.
  virtual void Delete(TreeElement* element) = 0;
  virtual TreeElement* GetLastInsert() const = 0;
  virtual TreeElement* GetMarkiert() const = 0;
  // Depth-first search of `start`, its following siblings and their
  // subtrees (null: the roots) for the ID.
  virtual TreeElement* GetZweig(std::uint64_t id, TreeElement* start) const = 0;
  virtual TreeElement* GetZweigByData(const void* data) const = 0;
  // Moves to `position` among the children of `newParent` (null: its parent).
  virtual void MoveZweig(TreeElement* element, int position, TreeElement* newParent) = 0;
  virtual void SetDatenID(TreeElement* element, std::uint64_t id) = 0;
  virtual void SetGenau(TreeElement* element, bool exact) = 0;
  virtual void SetRegion(TreeElement* element, bool region) = 0;
  // False suspends extent updates during bulk changes; true resumes them.
  virtual void SetUpdate(bool update) = 0;
  // The first top-level element, or null.
  virtual TreeElement* GetWurzel() const = 0;
  // Makes the element the selected one (null: none).
  virtual void SetMarkiert(TreeElement* element) = 0;
  // A copied name is copied again; a borrowed one now shows `name`, which
  // the caller keeps alive.
  virtual void SetDatenName(TreeElement* element, const char* name) = 0;
};

// A complete tree store: the data side of a tree control. Controls draw it;
// tests use it as the project tree.
class ElementTree : public TreeControl {
 public:
  ElementTree() = default;
  ~ElementTree() override;
  ElementTree(const ElementTree&) = delete;
  ElementTree& operator=(const ElementTree&) = delete;

  TreeElement* Add(TreeElement* parent, const char* name, const void* data, std::uint64_t id, bool copyName) override;
  void Delete(TreeElement* element) override;
  TreeElement* GetLastInsert() const override { return m_lastInsert; }
  TreeElement* GetMarkiert() const override { return m_marked; }
  TreeElement* GetZweig(std::uint64_t id, TreeElement* start) const override;
  TreeElement* GetZweigByData(const void* data) const override;
  void MoveZweig(TreeElement* element, int position, TreeElement* newParent) override;
  void SetDatenID(TreeElement* element, std::uint64_t id) override;
  void SetGenau(TreeElement* element, bool exact) override;
  void SetRegion(TreeElement* element, bool region) override;
  void SetUpdate(bool update) override { m_updating = update; }
  TreeElement* GetWurzel() const override { return m_firstRoot; }
  void SetMarkiert(TreeElement* element) override { m_marked = element; }
  void SetDatenName(TreeElement* element, const char* name) override;

  TreeElement* firstRoot() const { return m_firstRoot; }
  void setMarked(TreeElement* element) { m_marked = element; }
  bool updating() const { return m_updating; }
  int countAll() const;

 private:
  void unlink(TreeElement* element);
  void freeSubtree(TreeElement* element);
  bool contains(const TreeElement* subtree, const TreeElement* element) const;

  TreeElement* m_firstRoot = nullptr;
  TreeElement* m_lastInsert = nullptr;
  TreeElement* m_marked = nullptr;
  bool m_updating = true;
};

// The operations of a drop-down choice list that the model uses. Names are
// Windows-1252 bytes; entry data is a key or a record (0 for "no data").
class ChoiceList {
 public:
  virtual ~ChoiceList() = default;
  // Appends an entry; the first entry becomes the current one. Returns its position.
  virtual int AddDaten(std::string_view name, std::intptr_t data, bool isDefault) = 0;
  // Deletes one entry; -1 deletes all.
  virtual void DelListe(int position) = 0;
  virtual int GetCount() const = 0;
  virtual int GetIndex() const = 0;
  // The current entry's data; 0 when none is current.
  virtual std::intptr_t GetIndexZeiger() const = 0;
  // Replaces name and data of the entry at `position` (-1: the current one).
  virtual void SetDaten(int position, std::string_view name, std::intptr_t data) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // Makes that entry current (none when -1 or out of range).
  virtual void SetIndex(int position) = 0;
};

// A complete choice-list store: the data side of a choice control.
class ChoiceEntries : public ChoiceList {
 public:
  struct Entry {
    std::string name;
    std::intptr_t data = 0;
  };

  int AddDaten(std::string_view name, std::intptr_t data, bool isDefault) override;
  void DelListe(int position) override;
  int GetCount() const override { return static_cast<int>(m_entries.size()); }
  int GetIndex() const override { return m_index; }
  std::intptr_t GetIndexZeiger() const override;
  void SetDaten(int position, std::string_view name, std::intptr_t data) override;
  void SetEnabled(bool enabled) override { m_enabled = enabled; }
  void SetIndex(int position) override;

  const std::vector<Entry>& entries() const { return m_entries; }
  bool enabled() const { return m_enabled; }

 private:
  std::vector<Entry> m_entries;
  int m_index = -1;
  bool m_enabled = true;
};

// The drawing state that the element factory reads and advances (the
// element buffer). The editor state holds the active one; each editing tab's
// record keeps its own while another tab is shown.
struct DrawingState {
  GraphListNode* node = nullptr;  // the empty node the next element is created into
  std::int32_t textCounter = 1;   // running text field number
  std::int32_t pinCounter = 0;    // running pin number (the first pin gets 1)
  std::int32_t points[4][2]{};    // up to four points: x, y
  std::int32_t penKey = 0;
  std::int16_t page = 0;
  std::int16_t pageCondition = 0;
  std::int32_t value32 = 0;  // copied to element bytes 32 and 36
  std::int32_t value36 = 0;
  std::int32_t penIndex = 0;  // the entry of the editing bar's pen choice last chosen
};

// The editing record of an editing tab (symbol, title block or component).
// Owned by the tab's view record; owns its page names and its lists of
// options, alternative texts, pens and parameters (freed with it). The
// definitions it names are not owned: the edited symbol and title block
// belong to the project or the library, the component's working copy to the
// editing project's component list.
struct Bearbeitungsdefinition {
  Bearbeitungsdefinition() = default;
  ~Bearbeitungsdefinition();
  Bearbeitungsdefinition(const Bearbeitungsdefinition&) = delete;
  Bearbeitungsdefinition& operator=(const Bearbeitungsdefinition&) = delete;

  char name[40]{};                     // the definition's name while edited (Windows-1252)
  std::int64_t groupKey = 0;           // library group of the symbol
  std::uint8_t optionsChanged = 0;     // the options here replace the definition's
  std::uint8_t altTextsChanged = 0;    // the same for the alternative texts
  std::uint8_t parametersChanged = 0;  // the same for the parameters
  std::uint32_t releaseFlags = 0;      // the definition's flags (cross-references, fuse overview)
  std::vector<std::string> pageNames;  // empty: the one page "Standard"
  Optionsdefinition* options = nullptr;
  Alternativtextdefinition* altTexts = nullptr;
  Stiftdefinition* pens = nullptr;              // the symbol's own pens, copied when opened
  Symboldefinition* symbol = nullptr;           // the edited symbol (a component's symbol); not owned
  Schriftfelddefinition* titleBlock = nullptr;  // the edited title block; not owned
  // The edited title block's measures ("Relativ"/"Absolut") and height when
  // the edit began: its settings are set on the block itself, and a
  // cancelled edit puts them back.
  std::int32_t titleBlockFlags = 0;
  std::int32_t titleBlockHeight = 0;
  Bauteildefinition* component = nullptr;  // the working copy of a component; not owned
  Parameterdefinition* parameters = nullptr;
  // Symbol: 0 opened from a placed symbol, 1 a project definition, 2 a
  // library definition; component: 0 new, 1 project, 2 library; title block 0.
  std::uint8_t origin = 0;
  DrawingState drawing;                           // the tab's own element buffer
  SymbolListendefinition* startedFrom = nullptr;  // the placed symbol of origin 0; not owned
};

// The view record attached to each sheet tab: how the tab's sheet was shown
// when the tab was last left. Owned by its tab.
struct Ansichtsdefinition {
  std::int32_t scrollX = 0;  // pixels
  std::int32_t scrollY = 0;
  float zoom = 0.0f;
  float fitZoom = 0.0f;                       // the view's fit zoom when the tab was left
  std::int32_t page = 0;                      // the page shown on a symbol-editing tab
  Blattdefinition* sheet = nullptr;           // not owned; never null
  Anlagendefinition* installation = nullptr;  // not owned
  std::uint32_t options = 0;                  // option bits shown in an editing tab
  std::unique_ptr<Bearbeitungsdefinition> editing;
};

// The sheet tab control `Tab`.
class SheetTabs {
 public:
  virtual ~SheetTabs() = default;
  virtual int TabCount() const = 0;
  virtual Ansichtsdefinition* TabView(int index) const = 0;
  virtual std::string TabCaption(int index) const = 0;
  // Inserts a tab at `position` (clamped to the end). Returns its index.
  virtual int InsertTab(int position, std::string caption, std::unique_ptr<Ansichtsdefinition> view) = 0;
  // Closes one tab with its view record; -1 closes all.
  virtual void CloseSheetTabs(int index) = 0;
  // Removes a tab without freeing its view record, which the caller gets.
  virtual std::unique_ptr<Ansichtsdefinition> TakeTab(int index) = 0;
  virtual void SetTabCaption(int index, std::string caption) = 0;
  virtual int SelectedTab() const = 0;
  virtual void SelectTab(int index) = 0;
};

// Commands whose enabled state the model and the undo history decide.
enum class EditorCommand { Speichern, Rueckgaengig, Redo, Cut, Kopieren, Delete, Group, UnGroup, Paste };

// Everything else the window shows for the model, the controls that reading
// the settings sets, and the error list "Fehler in den Daten". Every call has
// a do-nothing default so that a window or fake overrides only what it shows.
class EditorWindowObserver : public SettingsObserver, public LoadErrorSink {
 public:
  virtual ~EditorWindowObserver() = default;
  // A status-bar panel's text (UTF-8, as all window texts); panel 2 shows
  // the project status.
  virtual void ShowStatusText(int /*panel*/, const std::string& /*text*/) {}
  virtual void SetCommandEnabled(EditorCommand /*command*/, bool /*enabled*/) {}
  // The sheet view must be drawn anew (coalesced by the window).
  virtual void RequestRepaint() {}
  // 0 starts, up to 10000 is progress, 10001 and above means done.
  virtual void ShowProgress(int /*value*/) {}
  virtual void SetCaption(const std::string& /*caption*/) {}
  // The collected load errors (Windows-1252), one line each.
  void showLoadErrors(const StringList& /*lines*/) override {}

  // Services of the main window that model code calls but that are window
  // logic: make the selected sheet tab current (`TForm1::TabChange` with no
  // sender, after a project was created or read); the save-as dialog (1 saved,
  // 2 cancelled); open an editing tab on a title block or a symbol definition.
  virtual void TabChange() {}
  // The shown sheet is about to leave the view with its tab (closed, its
  // sheet deleted, its project freed): what the mouse started on it (an
  // element, a wire, a drag) ends while the sheet still exists.
  virtual void LeavingShownSheet() {}
  // The current project is about to be freed (another one made or opened):
  // what a window shows of it goes first.
  virtual void ProjectFreeing() {}
  // The current project is about to be written: what the mouse began on the
  // shown sheet (a wire being drawn) ends first, so that no half of it is
  // written.
  virtual void ProjectSaving() {}
  virtual int SaveProjectAs(bool /*asTemplate*/) { return 2; }
  virtual void EditSchriftfeld(Schriftfelddefinition* /*titleBlock*/) {}
  // `origin` and `startedFrom` as Bearbeitungsdefinition keeps them; a null
  // symbol opens a new one.
  virtual void EditSymbol(Symboldefinition* /*symbol*/, std::uint8_t /*origin*/,
                          SymbolListendefinition* /*startedFrom*/) {}
  // Shows the project page of the tree panel (after a project was created).
  virtual void ShowProjectPage() {}
};

// What the deletions need of the undo history.
class UndoHistoryLink {
 public:
  virtual ~UndoHistoryLink() = default;
  // Drops the step list of a sheet that is about to be freed.
  virtual void RemoveHistory(const Blattdefinition* sheet) = 0;
  // Drops every step list.
  virtual void Clear() = 0;
  // Drops every entry whose target or object lies in one of the ranges: the
  // memory is freed outside the history (already, or about to be). One call
  // per deletion, however many records it freed.
  virtual void PurgeEntriesInto(std::span<const MemoryRange> ranges) = 0;
};

}  // namespace kd
