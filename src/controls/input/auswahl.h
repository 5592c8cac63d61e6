// TAuswahl, the drop-down choice field. It shows one entry of a linked list
// of ADaten entries (display name, a pointer of the caller's, a default
// flag). Several fields can show one list: the owner fills it, followers
// reach it through setMaster or setListe and see its changes. All choice
// fields share one pop-up list (PopupListBlock) for choosing.
//
// A follower cannot trust its current entry once the owner changed the
// list at its head (emptied and refilled it): the list cell carries a change
// count beside the head, and index queries answer "none" until the follower
// sets its index again; its next repaint shows the first entry.
//
// Reports picks through onChange; owned by its form. Entries belong to the
// field that owns the list. When a field goes, every field that still shows
// its list (a follower, or a follower's follower) returns to its own empty
// list, as setMaster(nullptr) does, so no field reads a destroyed list.
#pragma once

#include <string>
#include <vector>

#include "controls/input/input_control.h"
#include "controls/input/popup_list.h"

namespace kd {

struct ADaten {
  std::string name;  // Windows-1252; empty for an entry without a name
  void* zeiger = nullptr;
  bool isDefault = false;
  ADaten* next = nullptr;
  int length() const { return static_cast<int>(name.size()); }
};

// The head cell of a list, with the count of changes at its head.
struct AListe {
  ADaten* head = nullptr;
  unsigned headChanges = 0;
};

class TAuswahl final : public InputControl, public PopupListClient {
 public:
  explicit TAuswahl(QWidget* parent = nullptr);
  ~TAuswahl() override;

  // List operations on the field's own list; on a shown foreign list they
  // change nothing and return null.
  ADaten* addDaten(const std::string& name, void* zeiger, bool isDefault);
  ADaten* insertDaten(int position, const std::string& name, void* zeiger, bool isDefault);
  // Position -1: the current entry. Works on foreign lists too.
  void setDaten(int position, const std::string& name, void* zeiger);
  // A position below 0 deletes all entries and clears the selection (-2
  // without repainting).
  void delListe(int position);
  void delDefaults();
  void setDefault(int position, bool isDefault);
  bool getDefault() const;

  // -1 when there is no current entry or the list changed at its head.
  int getIndex() const;
  void setIndex(int position);
  ADaten* getIndexDaten() const;
  const std::string* getIndexString() const;
  void* getIndexZeiger() const;
  const std::string* getString(int position) const;
  void* getZeiger(int position) const;
  int getCount() const;
  int findIndex(std::string_view prefix) const;

  AListe* getListe() { return m_cell; }
  void setListe(AListe* cell);
  TAuswahl* master() const { return m_master; }
  void setMaster(TAuswahl* master);

  bool isPressed() const { return m_pressed; }
  // Opens the shared list for this field.
  void drawListe();
  // The shared list and whether this field opened it (for tests and owners).
  static QListWidget* sharedList();
  bool listOpen() const;

  NotifyEvent onChange;

  void paintOn(Canvas& canvas) override;
  // The controls' 100 x 21; narrower only down to a short entry and the button.
  QSize sizeHint() const override { return QSize(kControlWidth, kControlHeight); }
  QSize minimumSizeHint() const override { return QSize(40, kControlHeight); }
  void setListIndex(int line) override;

 protected:
  void lostFocus() override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // The original platform sends keys held with Alt as system keys, which
  // never reach the field.
  bool leavesAltKeys() const override { return true; }

 private:
  bool headChanged() const { return m_cell->head != m_headSeen || m_cell->headChanges != m_changesSeen; }
  void syncHead() {
    m_headSeen = m_cell->head;
    m_changesSeen = m_cell->headChanges;
  }
  void setHead(ADaten* head);
  ADaten* entryAt(int position) const;
  ADaten* newEntry(const std::string& name, void* zeiger, bool isDefault);
  void removeEntry(ADaten* entry);
  void fillLines();
  void paintFrame(Canvas& canvas);
  void paintButton(Canvas& canvas);
  int highlighted() const;

  // Every field that still shows the list of `gone`, or names it as master,
  // returns to its own empty list.
  static void releaseFollowersOf(TAuswahl& gone);
  void returnToOwnList();

  static PopupListBlock s_block;
  // All live fields, so that a field going away finds those showing its list.
  static std::vector<TAuswahl*> s_instances;

  AListe m_own;
  AListe* m_cell = &m_own;
  bool m_ownList = true;
  ADaten* m_current = nullptr;
  ADaten* m_headSeen = nullptr;
  unsigned m_changesSeen = 0;
  bool m_listChanged = true;
  bool m_pressed = false;
  TAuswahl* m_master = nullptr;
};

}  // namespace kd
