// The owner-drawn tree control: a forest of named nodes with grey
// connecting lines, plus/minus boxes or status icons for nodes with
// children, an optional icon per node and bold region nodes. The project
// tree and the library trees of the main window are trees of this kind; the
// model fills and updates them through the TreeControl interface, the
// window reacts to the four node events.
//
// The node is the model's TreeElement: the model keeps the pointers that
// Add returns, so the control's node and the model's node are the same
// object. What only the control needs of a node (its position from the last
// painting, whether its name is a private copy) lives beside it in the
// control's node table, which also owns the nodes.
//
// Owns its nodes and its two scroll bars; holds non-owning the icon list and
// the pop-up menu, which must outlive it (or be unset first), and the search
// panel, which tells the tree when it goes first. Draws through the back image's canvas (platform/qt); depends on no
// program code beyond the model's tree interface. Knows nothing of what the
// nodes stand for and never changes nodes in response to its own events.
// Drags it starts, and drops onto it, go through the DragManager, with the
// tree itself as the source.
#pragma once

#include <QImage>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "controls/input/drag_manager.h"
#include "controls/input/tree_search_contract.h"
#include "model/editor_observers.h"
#include "platform/core/colorref.h"
#include "platform/qt/back_image_widget.h"

class QScrollBar;

namespace kd {

class Canvas;

// The image list of a tree: images of one size, addressed from 0.
struct TreeIcons {
  int width = 16;
  int height = 16;
  std::vector<QImage> images;
};

class TBaum : public BackImageWidget, public TreeControl, private SearchContractUser {
 public:
  // Sender and node, as every node event has them.
  using NodeEvent = std::function<void(TBaum& tree, TreeElement* node)>;

  // Longest name a private copy keeps; longer names are cut.
  static constexpr int kMaxNameCopy = 300;
  // Name of the pop-up menu property that holds the tree it was opened for.
  static constexpr const char* kPopupComponent = "popupComponent";

  explicit TBaum(QWidget* parent = nullptr);
  // Layouts give a tree a few lines of room; it scrolls the rest.
  QSize sizeHint() const override { return QSize(160, 160); }
  QSize minimumSizeHint() const override { return QSize(60, 60); }
  ~TBaum() override;

  // TreeControl.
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
  void SetUpdate(bool update) override;

  // Further node operations.
  // As Add, then moved to `position` among its siblings (0 first); a
  // negative position or one past the old siblings leaves it last.
  TreeElement* Insert(TreeElement* parent, int position, const char* name, const void* data, std::uint64_t id,
                      bool copyName);
  // single: frees the node with its subtree. Otherwise frees the node, its
  // following siblings and all their subtrees and empties the list it heads.
  // No scroll-bar update.
  void Del(TreeElement* element, bool single);
  // By exact (case-sensitive) name from the first root; a null name looks
  // for the ID -1 instead. Nodes without a name never match.
  TreeElement* GetZweigByName(const char* name) const;
  TreeElement* SuchZweig(TreeElement* start, std::uint64_t id, const void* data, const char* name) const;
  TreeElement* GetWurzel() const override { return m_root; }
  // Selects a node of this tree and scrolls it into view; null or a node of
  // another tree clears the selection. Fires no event.
  void SetMarkiert(TreeElement* element) override;
  void SetIconIndex(TreeElement* element, int iconIndex);
  // A private copy takes the new text (cut to 300 characters; null keeps
  // the name); a borrowed name takes the pointer.
  void SetDatenName(TreeElement* element, const char* name) override;
  // The node shown directly above `element`, searching from `start` (null:
  // the first root); null for the first root or a node not shown.
  TreeElement* GetBackZweig(TreeElement* element, TreeElement* start) const;
  // The first node hit at (x, y) in the positions of the last painting.
  TreeElement* FindZweig(TreeElement* start, int x, int y) const;
  // Sets both outputs to 0; kept for callers of the old interface.
  void GetElementXY(TreeElement* element, int* x, int* y) const;
  // Recomputes both scroll bars and repaints.
  void SetScroller();
  // The search panel's callback (code 0 searches, others repaint).
  void Suche(char code);

  // Properties.
  bool dragDrop() const { return m_dragDrop; }
  void setDragDrop(bool on) { m_dragDrop = on; }
  // The cursor number of drags started by the tree (-12: the standard
  // drag cursor).
  static constexpr int kDefaultDragCursor = -12;
  int dragCursor() const { return m_dragCursor; }
  void setDragCursor(int cursorNumber) { m_dragCursor = cursorNumber; }
  bool statusIcons() const { return m_statusIcons; }
  void SetStatus(bool on);
  bool defaultOffen() const { return m_defaultOffen; }
  void setDefaultOffen(bool on) { m_defaultOffen = on; }
  QMenu* popupMenu() const { return m_popupMenu; }
  void setPopupMenu(QMenu* menu) { m_popupMenu = menu; }
  const TreeIcons* icons() const { return m_icons; }
  void SetIcons(const TreeIcons* icons);
  SearchContract* suchelement() const { return m_search; }
  void setSuchelement(SearchContract* panel);
  COLORREF color() const { return m_color; }
  void setColor(COLORREF color);
  const Font& treeFont() const { return m_font; }
  void setTreeFont(const Font& font);

  // Events; an empty function is "not assigned".
  void setOnSelect(NodeEvent handler) { m_onSelect = std::move(handler); }
  void setOnDoppel(NodeEvent handler) { m_onDoppel = std::move(handler); }
  void setOnLoeschen(NodeEvent handler) { m_onLoeschen = std::move(handler); }
  void setOnOeffnen(NodeEvent handler) { m_onOeffnen = std::move(handler); }
  // A drag (from this tree or another control; source) enters, moves over
  // or leaves the tree at x, y; Accept arrives false, and a handler that
  // would take the drop there sets it. Unassigned: the tree refuses drops.
  using DragOverEvent = std::function<void(TBaum& tree, QWidget* Source, int X, int Y, DragState State, bool& Accept)>;
  void setOnDragOver(DragOverEvent handler) { m_onDragOver = std::move(handler); }
  // The drag was released over the tree after OnDragOver accepted it.
  using DragDropEvent = std::function<void(TBaum& tree, QWidget* Source, int X, int Y)>;
  void setOnDragDrop(DragDropEvent handler) { m_onDragDrop = std::move(handler); }

  // State, for the window and for tests.
  int hPos() const { return m_hPos; }
  int vPos() const { return m_vPos; }
  int hMax() const { return m_hMax; }
  int vMax() const { return m_vMax; }
  int barSize() const { return m_barSize; }
  int textRowHeight() const { return m_textRowHeight; }
  bool updateOn() const { return m_updateOn; }
  TreeElement* hoverNode() const { return m_hoverNode; }
  bool hoverValid() const { return m_hoverValid; }
  bool dragPending() const { return m_dragPending; }
  // True while OnSelect runs for a press of the right button, which marks
  // the node for the pop-up menu that opens on its release.
  bool selectingByRightButton() const { return m_selectingByRightButton; }
  // Position from the last painting: line x + 10 and row top; 0 before.
  int posX(const TreeElement* element) const;
  int posY(const TreeElement* element) const;
  bool ownsName(const TreeElement* element) const;
  bool contains(const TreeElement* element) const { return m_nodes.count(element) != 0; }
  int nodeCount() const { return static_cast<int>(m_nodes.size()); }
  QScrollBar* horizontalBar() const { return m_hBar; }
  QScrollBar* verticalBar() const { return m_vBar; }
  // Draws the whole control onto a canvas of its size.
  void paintTo(Canvas& canvas);
  // The client area: the control without its visible scroll bars.
  int clientWidth() const;
  int clientHeight() const;

  // Shared by all trees: a click that gave a tree the focus clears it, a
  // left button release sets it again; every search run counts up.
  static bool focusClick() { return s_focusClick; }
  static int searchGeneration() { return s_searchGeneration; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void backImageResized() override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Starts the drag of the tree once the mouse moved far enough; screen is
  // the cursor's global position.
  virtual void startTreeDrag(QPoint screen);

 private:
  struct NodeSlot {
    std::unique_ptr<TreeElement> node;
    std::uint64_t indexedId = 0;  // the ID the node is filed under in m_byId
    int posX = 0;
    int posY = 0;
    bool ownName = false;
  };
  enum class Button { LeftDown, LeftUp, RightDown, RightUp };

  // Nodes and lists.
  TreeElement* newNode(TreeElement* parent, const char* name, const void* data, std::uint64_t id, bool copyName);
  TreeElement** listHead(TreeElement* parent) { return parent != nullptr ? &parent->firstChild : &m_root; }
  bool unlink(TreeElement* element);
  void linkAt(TreeElement* element, TreeElement** head, int position);
  void freeSubtree(TreeElement* element);
  void freeList(TreeElement* first);
  void freeNode(TreeElement* element);
  static void setName(TreeElement* element, NodeSlot& slot, const char* name, bool copyName);
  static bool hasName(const TreeElement* element, const NodeSlot& slot);
  const NodeSlot* slotOf(const TreeElement* element) const;
  static TreeElement* preorderNext(TreeElement* element, bool descend);
  // The ID index behind GetZweig.
  void indexNode(TreeElement* element, NodeSlot& slot);
  void unindexNode(const TreeElement* element, const NodeSlot& slot);
  bool inSearchRange(const TreeElement* element, const TreeElement* start) const;
  static bool precedes(const TreeElement* first, const TreeElement* second);

  // Geometry.
  bool showsImage(const TreeElement* element) const;
  int rowHeight(const TreeElement* element) const;
  int labelWidth(const Canvas& canvas, const TreeElement* element) const;
  void drawList(Canvas& canvas, TreeElement* first, int x, int& y, int parentBottom);
  void drawRow(Canvas& canvas, TreeElement* element, int x, int y, int h);
  void drawFrame(Canvas& canvas);
  void extentWalk(TreeElement* first, int x, int& right, int& bottom) const;
  void layoutBars();
  void setBar(QScrollBar* bar, bool needed, int range, int& pos, int& max);

  // Events.
  void invalidate();
  void evButton(Button button, QPoint at);
  void evDoppelK(QPoint at);
  bool stepKey(int key, bool& openChanged);
  void scrollIntoViewA(const TreeElement* element);
  void scrollIntoViewB(const TreeElement* element);
  void setVPos(int vPos);
  TreeElement* searchWalk(TreeElement* from, TreeElement* until, int generation, TreeElement*& candidate, int& longest,
                          bool& stale);
  void showSearchResult(TreeElement* result);

  std::unordered_map<const TreeElement*, NodeSlot> m_nodes;
  // Every node by its ID: GetZweig picks the first in pre-order among a few
  // candidates instead of walking the tree, which keeps filling the library
  // trees (an ID search per entry) linear. Follows Add, Delete and
  // SetDatenID.
  std::unordered_map<std::uint64_t, std::vector<TreeElement*>> m_byId;
  TreeElement* m_root = nullptr;
  TreeElement* m_marked = nullptr;
  TreeElement* m_lastInsert = nullptr;
  TreeElement* m_hoverNode = nullptr;
  bool m_hoverValid = false;
  bool m_updateOn = true;
  int m_hPos = 0;
  int m_vPos = 0;
  int m_hMax = 0;
  int m_vMax = 0;
  int m_barSize = 20;
  int m_textRowHeight = 13;

  bool m_dragDrop = false;
  int m_dragCursor = kDefaultDragCursor;
  bool m_statusIcons = false;
  bool m_defaultOffen = true;
  QPointer<QMenu> m_popupMenu;
  const TreeIcons* m_icons = nullptr;
  void searchContractGone(SearchContract& panel) override;

  SearchContract* m_search = nullptr;
  COLORREF m_color = kWhite;
  Font m_font;

  NodeEvent m_onSelect;
  NodeEvent m_onDoppel;
  NodeEvent m_onLoeschen;
  NodeEvent m_onOeffnen;
  DragOverEvent m_onDragOver;
  DragDropEvent m_onDragDrop;

  QScrollBar* m_hBar = nullptr;  // child widget, owned by Qt's parent link
  QScrollBar* m_vBar = nullptr;
  bool m_hasFocus = false;
  bool m_dirty = true;
  bool m_dragPending = false;
  bool m_selectingByRightButton = false;
  QPoint m_dragStart;

  static bool s_focusClick;
  static int s_searchGeneration;
};

}  // namespace kd
