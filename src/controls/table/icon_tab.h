// TIconTab: the program's owner-drawn list and table control. One control
// shows a vertical stack of tables (the TableModel it is), each with title
// rows, fixed columns, data rows and an optional new-record line, below an
// optional caption strip. Owners fill it as they fill the model
// (tab.SetTabelle(...), tab.SetCell(...), tab.FEndUpdate(false)) and listen
// to its events.
//
// The control is its own model's observer: the model asks it to lay out,
// repaint and redraw single rows. Drawing goes to the client canvas (an image
// of the client area, which the widget copies into its back image inside a
// drawn 2-pixel sunken edge); all coordinates of the drawing code are client
// coordinates. A full repaint is requested by invalidate() and done once in
// the next paint event; DrawRow draws one row at once; nothing draws while
// Updating.
//
// Windows things without meaning here: Align, Anchors, the palette page,
// the order of the message dispatch and the form-file defaults (only the
// initial values the constructor sets count); Hint is the tool tip.
//
// Mouse and keys (icon_tab_mouse.cpp, icon_tab_keys.cpp) select rows, sort,
// resize columns, show the menus, start row drags, search as the user types
// and work the in-place editor through its CellEditor interface. Row drags
// and drops onto the control go through the DragManager.
//
// Owns its tables (through TableModel), its scroll bars, its client image
// and the in-place editor. Holds non-owning: the search panel (Suchelement;
// the control drops its binding when it goes), the icon list, the pop-up
// menus (which must outlive it or be unset first).
#pragma once

#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/input/drag_manager.h"
#include "controls/input/input_control.h"
#include "controls/input/popup_list.h"
#include "controls/input/t_baum.h"
#include "controls/input/tree_search_contract.h"
#include "controls/table/cell_editor.h"
#include "controls/table/string_tab.h"
#include "controls/table/table_model.h"
#include "platform/core/system_colors.h"
#include "platform/qt/back_image_widget.h"
#include "platform/qt/qt_canvas.h"

namespace kd {

class InputFenster;
class PrintDevice;
class TIconTab;
class TStringTab;
class TZeit;

// One element of a vector drawing as the owner's buffer holds it (60 bytes,
// little-endian): points P1..P4, the depth offset, the flagged faces, the
// group, colour, text number (1-based, 0 none) and type (1 line,
// 2 quadrilateral, 3 triangle, 4 ellipse, 5 text box, 6 status box, 0 none).
#pragma pack(push, 1)
struct Graphik_Struct {
  std::int32_t x1, y1, x2, y2, x3, y3, x4, y4;
  std::int32_t dx, dy;
  std::uint8_t Faces;
  std::uint8_t reserved1[3];
  std::int32_t Group;
  std::uint32_t Color;
  std::int32_t Text;
  std::uint8_t Type;
  std::uint8_t reserved2[3];
};
#pragma pack(pop)
static_assert(sizeof(Graphik_Struct) == 60, "vector element record is 60 bytes");

// The picture and vector state, one per control, made when a table is
// switched to A_Bitmap or A_Vektor and freed when it leaves them.
struct BitmapAnzeige {
  // The picture of A_Bitmap; made with the state in A_Bitmap.
  std::unique_ptr<QImage> Picture;
  // The lens's layer (it is drawn on the preview layer, over the picture).
  bool LensLayer = false;
  double Scale = 1.0;  // shown pixels per picture pixel
  bool FitToWindow = true;
  bool LensHidden = true;
  DeviceRect LensSize;
  DeviceRect LensRect;
  TColor Background = clWhite;
  // The vector drawing: HasDrawing once a buffer was read far enough to
  // make its arrays; Zoom is what would fit it into the window.
  bool HasDrawing = false;
  double Zoom = 1.0;
  int HintBase = 0;
  int ElementCount = 0;
  int ExtentX = 0;
  int ExtentY = 0;
  std::vector<Graphik_Struct> Elements;
  std::vector<std::array<std::int32_t, 10>> Bounds;
  std::vector<std::uint8_t> Marks;  // bit 0: highlighted
  // The text list (null outside A_Vektor) and the status value of each text.
  std::unique_ptr<StringList> Texts;
  std::vector<int> TextValues;
  int MarkedGroup = -1;
};

// The title fill of the searched column while the bound search panel searches.
inline constexpr TColor kSearchingTitleColor = 0xAEF6C0;

// Date fields in the caption strip.
enum TBereichStyle : std::uint8_t { zaKein = 0, zaVon = 1, zaBis = 2, zaVonBis = 3, zaAm = 4 };

// What the owner answers in OnGetFilter about the cell being edited; the
// control presets it before every call. The source set for the kind counts:
// List (kind 1), Table (kind 2, its column Column), StringTable (kind 3,
// its column Column). A plain pointer is not owned: its owner keeps the
// source alive while the table can edit. With OwnsList, the source is
// handed over in OwnedList or OwnedStringTable instead and belongs to the
// editor until a later answer replaces it, the editing ends (SetEditCol(0),
// Clear(true, ...)) or the control goes.
struct Filter_Struct {
  std::uint8_t InputArt = 0;  // 0 keeps the editor's previous choice settings
  const StringList* List = nullptr;
  TIconTab* Table = nullptr;
  const TStringTab* StringTable = nullptr;
  std::unique_ptr<StringList> OwnedList;
  std::unique_ptr<TStringTab> OwnedStringTable;
  int Column = 0;
  int Value = -1;  // kept for the owner
  bool OwnsList = false;
  bool SelectRow = false;
};

// Column widths for printing: entry 0 of Widths is the left margin, entry
// i + 1 the width of column i; Widest[i] is the cell index that gave column i
// its width (-1 none).
struct Breiten {
  std::vector<int> Widths;
  std::vector<int> Widest;
};

// Windows scroll codes of the scroll-bar handlers.
enum ScrollCode : int {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8
};

class TIconTab : public BackImageWidget,
                 public TableModel,
                 public CellEditorHost,
                 public PopupListClient,
                 private TableModelObserver,
                 private SearchContractUser {
 public:
  // --- Events: empty = not assigned; the sender comes first --------------
  using NotifyEvent = std::function<void(TIconTab& sender)>;
  using CellEvent = std::function<void(TIconTab& sender, int ARow, int ACol)>;
  std::function<void(TIconTab& sender, double VonValue, double BisValue)> BereichChange;
  CellEvent OnSelectCell;
  CellEvent OnClickFixed;
  // Columns are counted from 0.
  std::function<void(TIconTab& sender, char Sort_Spalte, bool Abwaerts)> OnSortCell;
  NotifyEvent OnDoppelKlick;
  std::function<void(TIconTab& sender, bool Grafik)> OnModeChange;
  std::function<void(TIconTab& sender, int ARow, int ACol, std::string& Str, int Index, bool& Enabled)> OnCellChange;
  NotifyEvent OnDruck;
  std::function<void(TIconTab& sender, Filter_Struct& Filter, int ARow, int ACol)> OnGetFilter;
  NotifyEvent OnNextWindow;
  // After the control drew a cell: its rectangle, the text as drawn, the
  // table's format, the row's kind and the table's Number. canvas has a clear
  // brush; what the handler draws stays on top.
  std::function<void(TIconTab& sender, int ARow, int ACol, Canvas& canvas, const DeviceRect& Rect,
                     const std::string& Str, TAnzeigeFormat Anzeige, RowArt Format, int Tabelle)>
      OnUserDraw;
  std::function<void(TIconTab& sender, int ARow, int ACol, bool& Enabled, int Tabelle)> OnIsEditCol;
  // A row drag starts (DragDrop on, a left press and 4 pixels of movement);
  // the control is the drag's source.
  NotifyEvent OnStartDrag;
  // A drag (Source: the tree or table it came from) enters, moves over or
  // leaves the control at X, Y (client pixels); Accept arrives false, and a
  // handler that would take the drop there sets it. Unassigned: no drops.
  std::function<void(TIconTab& sender, QWidget* Source, int X, int Y, DragState State, bool& Accept)> OnDragOver;
  // The drag was released over the control after OnDragOver accepted it.
  std::function<void(TIconTab& sender, QWidget* Source, int X, int Y)> OnDragDrop;

  // Shows a pop-up menu at a screen point and returns once it is closed (an
  // item's action has run by then). Tests install one that reads the items
  // and triggers one without a modal loop.
  using MenuRunner = std::function<void(QMenu& menu, const QPoint& screen)>;
  // Installs a runner for every table control (empty: the real menu);
  // returns the previous one.
  static MenuRunner installMenuRunner(MenuRunner runner);
  // Name of the menu property that holds the control a menu was opened for.
  static constexpr const char* kPopupComponent = "popupComponent";

  // metrics: the measuring service (fixed metrics in tests).
  explicit TIconTab(QWidget* parent = nullptr, const TextMetrics& metrics = currentTextMetrics());
  // Layouts give a table a few rows of room; it scrolls the rest.
  QSize sizeHint() const override { return QSize(200, 160); }
  QSize minimumSizeHint() const override { return QSize(80, 60); }
  ~TIconTab() override;

  using TableModel::font;

  // --- Published properties (initial values as the constructor sets them) --
  bool ColSelect = false;
  bool DragDrop = false;
  bool ZwangsMessage = false;
  bool Spaltenbreite = true;
  int TabID = 0;
  std::string Abfrage;
  QMenu* PopupMenu = nullptr;
  QMenu* CaptionPopup = nullptr;
  QImage DatenBild;

  // The built-in context menu [true].
  bool DefaultMenu() const { return m_defaultMenu; }
  void SetDefaultMenu(bool on);
  // Caption strip colour [clBtnFace]; text on it is black, white on 0.
  TColor TitelColor() const { return m_titelColor; }
  void SetTitelColor(TColor colour);
  // Gaps between icons in the icon formats [20, 40]; negative values are ignored.
  int Horizontalabstand() const { return m_hAbstand; }
  void SetH_Abstand(int pixels);
  int Vertikalabstand() const { return m_vAbstand; }
  void SetV_Abstand(int pixels);
  // Date fields in the caption strip [zaKein].
  TBereichStyle Zeitbereich() const { return m_zeitbereich; }
  void SetBereich(TBereichStyle style);
  // Caption strip text [""]; "" removes the strip.
  const std::string& Caption() const { return m_caption; }
  void SetCaption(std::string_view text);
  // The search panel bound to the control [none]; whichever of the two goes
  // first, the other forgets it.
  SearchContract* Suchelement() const { return m_search; }
  void SetSuchelement(SearchContract* panel);
  // Row icons [none]; not owned.
  const TreeIcons* Icons() const { return m_icons; }
  void SetIcons(const TreeIcons* icons);
  // Background of the data cells [clWhite].
  TColor Color() const { return m_color; }
  void SetColor(TColor colour);
  // Tab moves the focus here [true].
  bool TabStop() const;
  void SetTabStop(bool on);

  // --- Geometry (device pixels of the client area) -------------------------
  int CaptionHeight = 0;
  int ScrollBarSize = 18;
  int IconsPerLine = 1;
  int IconsBesidePane = 1;
  int ListLineHeight = 0;
  int TextLineHeight = 0;
  // clBtnFace, or kSearchingTitleColor while the bound search panel searches.
  TColor SearchTitleColor = clBtnFace;
  // Detail pane of the icon format and column widths of the icon list.
  int PaneLeft = 0;
  int PaneRight = 0;
  int PaneLines = 0;
  std::vector<int> ListColWidths;
  // Mouse and key state shared with the input handling.
  int ClickRow = -1;
  bool DoubleClicked = false;
  bool PressPending = false;
  // Where the last press hit a table, and the scroll position before it: a press can scroll its row
  // into view, and its release then belongs to that row, not to the row moved under the pointer.
  struct PressHit {
    int table = -1;
    int row = -1;
    int col = -1;
    int scroll = 0;
  } PressedAt;
  bool ShiftDown = false;
  // 0 none, 1 column-width drag, 2 text-selection drag in the editor.
  std::uint8_t MouseDragKind = 0;
  // Width drag: the last mouse x (client pixels + 2) and the column; text
  // drag: the anchor's caret column and line.
  int DragPos = 0;
  int DragIndex = 0;
  // The next search starts after the selected row.
  bool SearchContinue = false;
  // Typed characters searched for while no search panel is bound (upper case).
  std::string TypeAhead;
  // Counts every search of all table controls: a search that finds it
  // changed when it ends was overtaken by a newer one.
  static int SearchGeneration;
  // The in-place editor, null while no column is editable.
  std::unique_ptr<CellEditor> Editor;

  // --- The in-place editor (input_fenster.cpp) -------------------------------
  // The editable columns of table (-1: current) as bits 0-31; the first
  // non-zero mask makes the editor, a zero mask drops it (for the whole
  // control). An open editor is closed.
  void SetEditCol(unsigned mask, int table);
  void FSetEditCol(unsigned mask) { SetEditCol(mask, -1); }
  unsigned GetEditCol() const;
  // Opens the editor from the program in the first editable column from col
  // of row (-1: the first selectable data row, selected afresh) of table
  // (-1: current) and moves the focus here.
  void Set_Eingabefocus(int col, int row, int table);
  // Whether the control has the focus, as its drawing sees it.
  bool focused() const { return m_focused; }

  // --- Mouse, keys and search (icon_tab_mouse.cpp, icon_tab_keys.cpp) -------
  // The search panel's callback (code 0 searches now).
  void Suche(char code);
  // Moves the focus to the next tab stop of the parent after the control,
  // wrapping; sender is the child that handed Tab on (or null).
  void NextWindow(QWidget* sender);
  // Client rectangle of a cell of table (null: CurTab); false when the row
  // is not shown (below the client area or scrolled away).
  bool GetZellRect(DeviceRect& rect, int col, int row, Tabdefinition* table);
  // CellEditorHost: Tab in a child with nowhere to go.
  void cellEditorTab(QWidget& editor) override { NextWindow(&editor); }

  // Frame and shown bars excluded.
  int ClientWidth() const;
  int ClientHeight() const;
  // The width that columns side by side can share without a horizontal bar
  // and inside the frame, also while the rows need the vertical bar
  // (device pixels).
  int columnRoom() const;
  QScrollBar& horizontalBar() { return *m_hBar; }
  QScrollBar& verticalBar() { return *m_vBar; }

  // The layout pass: scroll ranges of all tables; the arguments matter only
  // to the vector format (-1: the control's own size).
  void SetGroesse(int width, int height, int top);
  // The scroll-bar handlers with Windows scroll codes; position is the
  // thumb position of SB_THUMBPOSITION and SB_THUMBTRACK.
  void Hor_Change(int code, int position);
  void Ver_Change(int code, int position);
  void MouseRad(int wheelDelta);
  void EvGroesse();
  void EvActivate();
  void EvKillFocus();
  // The open text editor's clipboard menu, its command on the editor; the editor closes afterwards when the focus
  // went elsewhere meanwhile.
  void runEditMenu();
  void EvDoppelK();
  // First shown row of table number table (-1: the current one).
  int GetTopRow(int table);
  // Column widths for printing on canvas (see Breiten); the width of the
  // printed table without its left margin, 0 when something is missing.
  int GetColBreiten(Canvas* canvas, Breiten* widths, Tabdefinition* table, int pageWidth, bool measure);

  // --- Export, clipboard, mail, printing, built-in menu ----------------------
  // (icon_tab_export.cpp, icon_tab_print.cpp, icon_tab_menu.cpp)
  // Writes the current table as a text file of the given kind (1..6, see
  // exportText); every failure is reported and leaves the file as it was.
  void Export(const std::string& file, int kind);
  // Prints all tables with title above them.
  void Print(const std::string& title);
  // Puts the whole text (Windows-1252) on the clipboard, with html also the
  // HTML copy of all tables; true when it wrote.
  bool TextKopie(std::string_view text, bool html);
  // The HTML copy of all tables in its clipboard byte form (header of 151
  // bytes, then the HTML text); with append only the HTML text, added to out.
  void HTMLKopie(std::string* out, bool append);
  // Inserts the clipboard text before character pos (1-based) of target.
  bool TextPaste(std::string* target, int pos);
  // The handlers of the built-in menu's items.
  void OnDrucken();
  void OnZellKopie();
  void OnTabKopie();
  void OnExport();
  void OnEMail();
  // The built-in menu, null while DefaultMenu is off. Owned by the control.
  QMenu* builtInMenu() const { return m_builtInMenu.get(); }
  // The print title: caption, then the dates of the caption's date fields
  // by style (short date form).
  static std::string PrintTitle(std::string_view caption, TBereichStyle style, double von, double bis);
  // Makes the printer Print prints on; null: no printer, nothing printed.
  // Empty: the program's printer (setProgramPrintDevice), else the system's
  // default printer.
  std::function<std::unique_ptr<PrintDevice>()> PrintDeviceFactory;
  // The program's printer for every table without a factory of its own: the
  // one the print command chose, the PDF file target included. Empty: none.
  // `failed` runs after a job on it could not be written and was told.
  static void setProgramPrintDevice(std::function<std::unique_ptr<PrintDevice>()> factory,
                                    std::function<void()> failed = {});

  // --- Display formats, picture view, chart mode (icon_tab_formats.cpp) ----
  // Switches the current table (the first without one) to format; A_Restore
  // returns from a picture format to the one used before it.
  void SetA_Format(TAnzeigeFormat format);
  std::uint8_t PrevAnzeige = 0;
  std::unique_ptr<BitmapAnzeige> PictureState;
  // The tool tip is shown [true; off in A_Bitmap].
  bool ShowHint = true;
  int PaneTop = 0;
  int PaneBottom = 0;
  void SetDetail(bool on);
  void Errechne_Fenster(Tabdefinition* table);
  void PaintInfo(Tabdefinition* table, int offset);
  void BerechneListe(Tabdefinition* table);
  // The picture of A_Bitmap: a copy is kept (only while a table is in a
  // picture format); GetBild is null without picture state.
  void SetBild(const QImage& picture);
  QImage* GetBild();
  void Grafik_Einpassen();
  void Set_Grafik(bool on, int column, bool transpose, unsigned maxValue, int table);
  int Get_GrafSpalte();
  // A decimal number in hundredths (the grid table's reading).
  static int Str_in_Zahl(std::string_view text);
  void Tab_Kopie(TIconTab* target);
  // The magnifier cursor (drawn in code) of the picture view.
  static const QCursor& magnifierCursor();

  // --- Status symbols, icon items, date range (icon_tab_status.cpp) --------
  // The status strip: 23 pixels a status, 16 frames of 32 pixels; white is
  // transparent. Reading makes an empty one on first use.
  QImage& GetSymbole();
  std::unique_ptr<QImage> Statussymbole;
  void SetSymbole(const QImage& strip);
  void DrawStatus(const DeviceRect& item, int frame, int status, int icon, bool selected);
  // The status timer's tick: the selected icon's next frame.
  void onTime();
  QTimer* StatusTimer = nullptr;
  std::unique_ptr<QImage> StatusWork;
  int StatusFrame = 8;
  TZeit* VonZeit = nullptr;
  TZeit* BisZeit = nullptr;
  void ZeitEvent();
  unsigned GetStatus(int element);
  void SetStatus(std::string_view name, int value);

  // --- Vector drawing (icon_tab_vector.cpp) ---------------------------------
  // Loads a drawing into the current A_Vektor table; any bytes are safe.
  void SetVektor(const char* data, std::size_t size);
  void Paint_Vektor(bool full, Canvas& canvas);
  bool Find_Objekt(int x, int y, const Graphik_Struct& element) const;
  int Setze_Marker(bool clear, int x, int y);

  // --- Painting -------------------------------------------------------------
  // The whole client area onto canvas, as the paint pass draws it.
  void Paint(Canvas& canvas);
  // One row: def null = looked up, rect null = its band found (then the
  // selected row may scroll instead), table null = CurTab. With rect only
  // its top and bottom count.
  void DrawRow(int row, RowDef* def, const DeviceRect* rect, Tabdefinition* table);
  void PaintTitel();
  void PaintMitNeu(int y);
  // Requests a full repaint in the next paint event (requests coalesce).
  void invalidate() override;
  // Where the control draws outside a paint event (tests: a recording
  // canvas; nullptr: the client image).
  void setDrawTarget(Canvas* canvas);
  Canvas& clientCanvas() { return m_clientCanvas; }
  bool repaintPending() const { return m_dirty; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void backImageResized() override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

  // Keys and mouse in the control's terms.
  void EvKeyDown(QKeyEvent& event);
  void EvKeyUp(QKeyEvent& event);
  void EvKeyChar(QKeyEvent& event);
  void EvMove(QMouseEvent& event);
  void EvButton(QMouseEvent& event);

 private:
  class LayoutGuard;
  // Where the paint pass draws a row (client pixels).
  struct RowBand {
    int top = 0;
    int bottom = 0;
    bool shown = false;   // among the rows the paint pass draws
    bool before = false;  // a data row scrolled away above
    int lastFit = -1;     // the last row whose bottom fits the client height
  };
  struct CellLook {
    TColor background;
    TColor text;
  };

  friend class InputFenster;
  void searchContractGone(SearchContract& panel) override;
  void editorTakeText(int row) override;
  std::string editorText() override;
  void editorHide() override;
  void editorDrop() override;
  void editorCommit() override;
  // PopupListClient: a press on a line of the open drop-down list that
  // reached the list itself (where the platform cannot hold the mouse).
  void setListIndex(int line) override;

  // TableModelObserver.
  void relayout() override { SetGroesse(-1, -1, -1); }
  void paintNow() override;
  void drawRow(Tabdefinition& table, int row) override { DrawRow(row, nullptr, nullptr, &table); }
  void selectionMoved(Tabdefinition& table, int previous, int row) override;
  void hintChanged(const std::string& hint) override;
  void scrollChanged() override;
  void searchBind() override;
  void searchColumnName(int col, std::string_view name) override;
  void searchShowColumn(int col) override;
  void formatLayout() override;
  void statusPrepare() override;
  void statusTimer(bool run) override;
  void chartRestore(Tabdefinition& table, int col) override;
  void pictureDrop(Tabdefinition& table) override;

  // Formats (icon_tab_formats.cpp, icon_tab_status.cpp, icon_tab_vector.cpp).
  void freePictureState();
  void layoutPicture(Tabdefinition& tab, int& r, int& q);
  void layoutVector(Tabdefinition& tab, int width, int height, int top);
  void scrollSelectionIntoView(Tabdefinition& tab);
  void paintPicture(Canvas& c, int y);
  int paintFormat(Canvas& c, Tabdefinition& tab, int y, int& p);
  void formatMove(Tabdefinition& tab, int x, int y);
  void pictureClick(bool left);
  void pictureMove(int x, int y);
  void hideLens();
  void vectorMove(int x, int y);
  int paintIcons(Canvas& c, Tabdefinition& tab, int y, int p);
  int paintIconList(Canvas& c, Tabdefinition& tab, int y, int p);
  void drawIconItem(Tabdefinition& tab, int row, RowDef& def, const DeviceRect* rect);
  void drawIconListRow(Tabdefinition& tab, int row, RowDef& def, const DeviceRect* rect);
  bool iconItemRect(Tabdefinition& tab, int index, DeviceRect& item) const;
  void placeDateFields();
  TZeit* makeDateField(const char* caption);

  // Layout (icon_tab_layout.cpp).
  void layoutTable(Tabdefinition& tab, int& r, int& q, int& s, bool& rowFlag, bool& colFlag);
  void layoutIcons(Tabdefinition& tab, int& r, int& s);
  void layoutIconList(Tabdefinition& tab, int& r, int& q);
  void sizeChartColumns(Tabdefinition& tab);
  void sizeTransposedChart(Tabdefinition& tab);
  void setBars(int r, int q);
  void placeBars();
  void scrollTo(int vPos, int hPos);
  void onBarAction(bool vertical, int action);
  int measureChartColumn(Canvas& canvas, Tabdefinition& tab, int col);

  // Painting (icon_tab_paint.cpp).
  Canvas& cv();
  int firstShownData(const Tabdefinition& tab) const;
  bool findBand(Tabdefinition& tab, int row, int t, RowBand& band);
  bool keepSelectionVisible(Tabdefinition& tab, int row, int t, const RowBand& band, bool above = false);
  void drawCells(Tabdefinition& tab, int row, RowDef& def, int top, int bottom, int t, bool located);
  void drawCell(Tabdefinition& tab, int row, RowDef& def, int col, const DeviceRect& cell, int band, int t,
                bool located);
  void drawChartCell(Tabdefinition& tab, int row, RowDef& def, int col, const DeviceRect& cell, int band);
  CellLook cellLook(const Tabdefinition& tab, int row, const RowDef& def, int col) const;
  void drawTransposedCell(Tabdefinition& tab, int row, RowDef& def, int col, const DeviceRect& cell);
  void drawBars(Tabdefinition& tab, int row, const RowDef& def, int col, const DeviceRect& cell, int bars);
  void drawCellText(Tabdefinition& tab, const RowDef& def, const DeviceRect& cell, int inset, int band,
                    const std::string& text);
  void drawFrame3D(const DeviceRect& rect, bool pressed);
  void flushClient(const DeviceRect& rect);
  void composeBackImage();
  std::string cellText(const Tabdefinition& tab, int row, int col) const;
  int colWidth(const Tabdefinition& tab, int col) const;

  // Built-in menu (icon_tab_menu.cpp).
  void buildDefaultMenu(bool on);
  static void runMenu(QMenu& menu, const QPoint& screen);
  void showDataMenu(const QPoint& screen);

  // Mouse (icon_tab_mouse.cpp).
  struct Click;
  void hitTable(Tabdefinition& tab, int x, int y, bool right);
  void hitIcons(Tabdefinition& tab, int x, int y);
  void hitIconList(Tabdefinition& tab, int y);
  void clickFixed(Tabdefinition& tab, int x, bool press, bool left, const Click& click);
  void clickData(Tabdefinition& tab, int x, int y, bool press, bool left, const Click& click);
  void clickEditor(Tabdefinition& tab, int x, int y, bool leftPress);
  void endButton(bool press);
  bool newLineBeforeData(const Tabdefinition& tab) const;
  int columnBorderAt(const Tabdefinition& tab, int x) const;
  void moveWidthDrag(int x);
  void hoverColumnBorder(int x, int y);
  void setSplitCursor(bool on);
  void startRowDrag(QPoint screen);
  void takeDrops();

  // Keys (icon_tab_keys.cpp).
  void rowKey(int key);
  void moveToRow(Tabdefinition& tab, int row, int editorCol);
  void editorKey(int key, bool& handled);
  void editorRowIntoView();
  void enterWithEditor();
  bool acceptEditCol(Tabdefinition& tab, int row, int col);
  int nextEditCol(Tabdefinition& tab, int row, int after);
  void leaveControl();
  void typeAhead(char character);
  void searchNow();
  bool rowShown(Tabdefinition& tab, int row);
  // Printing (icon_tab_print.cpp).
  struct PrintJob;
  bool fitPrintFont(PrintJob& job);
  int estimatePages(PrintJob& job);
  void printTable(PrintJob& job, Tabdefinition& tab, int position);
  void printChartRow(PrintJob& job, Tabdefinition& tab, int row, const std::vector<int>& edges);
  void printFooter(PrintJob& job);
  static void printFailed(std::unique_ptr<PrintDevice> device, const std::string& text, const std::string& reason,
                          bool programs);
  void printVector(PrintJob& job, Tabdefinition& tab);
  // Lazy rows of tab fetched (OnGetDaten) before they are written out.
  void fetchPendingRows(Tabdefinition& tab);

  static bool s_layoutBusy;

  QScrollBar* m_hBar = nullptr;
  QScrollBar* m_vBar = nullptr;
  QImage m_clientImage;
  QtCanvas m_clientCanvas;
  Canvas* m_target = nullptr;  // drawing outside the paint event, when set
  Canvas* m_active = nullptr;  // the canvas of the pass running now
  bool m_dirty = true;
  bool m_focused = false;
  bool m_inEditMenu = false;  // the open editor's menu is shown

  bool m_splitCursor = false;
  Tabdefinition* m_widthDragTab = nullptr;
  bool m_dragPending = false;
  QPoint m_dragStart;
  double m_lastTypeAhead = 0.0;

  bool m_defaultMenu = true;
  std::unique_ptr<QMenu> m_builtInMenu;
  TColor m_titelColor = clBtnFace;
  int m_hAbstand = 20;
  int m_vAbstand = 40;
  TBereichStyle m_zeitbereich = zaKein;
  std::string m_caption;
  SearchContract* m_search = nullptr;
  const TreeIcons* m_icons = nullptr;
  TColor m_color = clWhite;
};

}  // namespace kd
