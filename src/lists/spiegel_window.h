// The tool window `TSSpiegel` on screen: the contact mirror of a device
// ("Kontaktspiegel") or the component list of a placed symbol or terminal
// point ("Bauteilliste") as a table `Liste`, with "OK", "Abbruch", "Zeile
// löschen" and "Set Referenz". The logic is contact_mirror.h's; this shows
// the table, forwards the table's events and the buttons, and reaches the
// main window through the hooks below.
//
// One window for the program, made on first use and kept; it stays on top
// as a tool window. Holds the editor state by reference (it outlives the
// window). User-interface thread only.
#pragma once

#include <QDialog>
#include <functional>

#include "lists/contact_mirror.h"
#include "platform/core/string_list.h"

class QMenu;
class QAction;
class QPushButton;

namespace kd {

class EditorState;
class TIconTab;
struct Filter_Struct;
enum class DragState : std::uint8_t;

class TSSpiegel final : public QDialog {
 public:
  explicit TSSpiegel(EditorState& editor, QWidget* parent = nullptr);
  ~TSSpiegel() override;

  // --- what the main window provides ---
  // `TForm1::Zielsetzen1Click` with the window as sender: the reference
  // pick of a row begins.
  std::function<void(int row)> startPick;
  // Where a drag comes from (the project tree, the component tree, other).
  std::function<SpiegelDragSource(QWidget* source)> dragSourceOf;
  // Resets the main window's drag state; the component is the dragged one.
  std::function<void(Bauteildefinition* component)> dragStarted;

  // --- operations ---
  void SetMode(std::uint8_t mode);
  // Mode 0: a contact mirror (null: a new one) of the target device.
  void Fill(Blattobjekt* mirror, ObjectId targetObject, ObjectId targetSheet, ObjectId targetInstallation);
  // Mode 1: the component list with that head cell.
  void Fill(IdListendefinition** list);
  SpiegelEintrag* FindEntry(int row) { return m_state.FindEntry(row); }
  ObjectId GetEntry(int row, std::uint8_t* flag) const { return m_state.GetEntry(row, flag); }
  void SetReference(int row, std::int16_t page, ObjectId definitionId, ObjectId objectId, ObjectId sheetId,
                    ObjectId installationId);

  // --- handlers ---
  void ListeSelectCell(int row);
  void ListeGetFilter(Filter_Struct& filter, int row, int col);
  void Button3Click();
  void SetzeReferenz1Click();
  // "OK" (ok) and "Abbruch": OK writes back, both close the window.
  void Button1Click(bool ok);
  void FormClose();
  // The window goes: every entry is freed.
  void FormDestroy();
  void PopupMenu1Popup();
  void ListeDragOver(QWidget* source, DragState state, bool& accept);
  void ListeDragDrop(QWidget* source);

  // The contact mirror or the component list shown, or the device a new
  // mirror is for, has left the project (deleted, or freed with its sheet).
  bool showsGoneObject() const;

  SpiegelState& state() { return m_state; }
  std::uint8_t mode() const { return m_state.mode; }
  // The row a pick was started for (`Tag`).
  int Tag = 0;

  TIconTab* Liste = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* SetzeReferenz1 = nullptr;

 private:
  EditorState& m_editor;
  SpiegelState m_state;
  StringList m_kindNames;
  Bauteildefinition* m_dragged = nullptr;
};

}  // namespace kd
