/*
 * Shows one table window for two jobs, the contact rows of a mirror and a list of components, and
 * passes the work on the rows to the Spiegel functions, which share m_state. SetMode fits title
 * and buttons to the job, and a Fill overload loads the table. The handlers for selection, filter
 * and dragging then act on that state. OK applies the entries after checking that the edited
 * object still exists, while the cancel button skips this. Ending the dialog either way runs
 * FormClose, but hiding it to pick a reference does not.
 */
#include "lists/spiegel_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "controls/input/drag_manager.h"
#include "controls/table/cell_editor.h"
#include "controls/table/icon_tab.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"

namespace kd {

TSSpiegel::TSSpiegel(EditorState& editor, QWidget* parent) : QDialog(parent), m_editor(editor) {
  setObjectName(QStringLiteral("SSpiegel"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral("Kontaktspiegel"));
  // Filled once, since ListeGetFilter hands out the address of this list; it has to live as long
  // as the table may use it.
  for (const char* name : SpiegelKindNames()) m_kindNames.add(name);

  Liste = new TIconTab(this);
  Liste->setObjectName(QStringLiteral("Liste"));
  Liste->AutoBreite = true;
  Liste->MitUeberschrift = true;
  Liste->NeuerDatensatz = true;
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  SetzeReferenz1 = PopupMenu1->addAction(QStringLiteral("Setze Referenz"));
  SetzeReferenz1->setObjectName(QStringLiteral("SetzeReferenz1"));
  Liste->PopupMenu = PopupMenu1;
  Liste->OnSelectCell = [this](TIconTab&, int row, int) { ListeSelectCell(row); };
  // The new-record row becomes a data row with its first text (a kind typed or preset, a component dropped):
  // it shows its number as the rows filled from the model do.
  Liste->OnNewRow = [this](int row, bool&, int) {
    Liste->SetCell(static_cast<unsigned>(row), kSpiegelColNumber, std::to_string(row));
  };
  Liste->OnDoppelKlick = [this](TIconTab&) { SetzeReferenz1Click(); };
  Liste->OnGetFilter = [this](TIconTab&, Filter_Struct& filter, int row, int col) { ListeGetFilter(filter, row, col); };
  Liste->OnDragOver = [this](TIconTab&, QWidget* source, int, int, DragState state, bool& accept) {
    ListeDragOver(source, state, accept);
  };
  Liste->OnDragDrop = [this](TIconTab&, QWidget* source, int, int) { ListeDragDrop(source); };
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
  connect(SetzeReferenz1, &QAction::triggered, this, [this] { SetzeReferenz1Click(); });

  auto button = [this](const char* name, const QString& text) {
    auto* made = new QPushButton(text, this);
    made->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press one of them while
    // a cell is being edited.
    made->setAutoDefault(false);
    return made;
  };
  Button1 = button("Button1", QStringLiteral("OK"));
  Button2 = button("Button2", QStringLiteral("Abbruch"));
  Button3 = button("Button3", QStringLiteral("Zeile löschen"));
  Button4 = button("Button4", QStringLiteral("Set Referenz"));
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(true); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button1Click(false); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { SetzeReferenz1Click(); });
  // The signal comes from done(), so this covers OK, cancel and closing the window alike.
  connect(this, &QDialog::finished, this, [this] { FormClose(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button4);
  buttons->addWidget(Button3);
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Liste, 1);
  layout->addLayout(buttons);
  resize(560, 300);
}

TSSpiegel::~TSSpiegel() {
  FormDestroy();
}

void TSSpiegel::SetMode(std::uint8_t mode) {
  // When the mode is not taken over, title and button stay as they are.
  if (!SpiegelSetMode(m_state, mode)) return;
  const bool contacts = mode == kSpiegelContacts;
  setWindowTitle(contacts ? QStringLiteral("Kontaktspiegel") : QStringLiteral("Bauteilliste"));
  Button4->setVisible(contacts);
}

void TSSpiegel::Fill(Blattobjekt* mirror, ObjectId targetObject, ObjectId targetSheet, ObjectId targetInstallation) {
  FillKontaktspiegel(m_state, *Liste, m_editor, mirror, targetObject, targetSheet, targetInstallation);
  // Only the kind and the texts of a contact row are typed in.
  Liste->SetEditCol(kSpiegelEditColumns, -1);
}

void TSSpiegel::Fill(IdListendefinition** list) {
  FillBauteilliste(m_state, *Liste, m_editor, list);
  Liste->SetEditCol(0, -1);
}

void TSSpiegel::SetReference(int row, std::int16_t page, ObjectId definitionId, ObjectId objectId, ObjectId sheetId,
                             ObjectId installationId) {
  SpiegelSetReference(m_state, *Liste, m_editor, row, page, definitionId, objectId, sheetId, installationId);
}

void TSSpiegel::ListeSelectCell(int row) {
  SpiegelSelectRow(m_state, row);
}

void TSSpiegel::ListeGetFilter(Filter_Struct& filter, int, int col) {
  // For other columns the filter is left as the table passed it.
  if (col != kSpiegelColKind) return;
  filter.InputArt = InputList;
  filter.List = &m_kindNames;
}

void TSSpiegel::Button3Click() {
  SpiegelDeleteRow(m_state, *Liste);
}

void TSSpiegel::SetzeReferenz1Click() {
  // Only contact rows refer to symbols.
  if (m_state.mode != kSpiegelContacts) return;
  // Rows up to 0 are no data rows and have nothing to refer to.
  const int row = Liste->GetRow();
  if (row <= 0) return;
  // Remembers the row that the picked symbol is meant for.
  Tag = row;
  if (startPick) startPick(row);
  // Hidden, not finished: hide() does not emit finished, so FormClose does not run and
  // m_state.target is still there when the window is shown again.
  hide();
}

void TSSpiegel::Button1Click(bool ok) {
  if (ok) {
    if (m_state.mode == kSpiegelComponents) {
      // The list's owner may have gone while the window was open.
      if (SpiegelListAlive(m_editor, m_state.list)) ApplyBauteilliste(m_editor, m_state, m_state.list);
    } else if (m_state.mirror == nullptr || SpiegelMirrorAlive(m_editor, m_state.mirror)) {
      // A null mirror is allowed here and stands for a new one, which is why the check before it
      // asks only existing mirrors whether they are alive.
      ApplyKontaktspiegel(m_editor, m_state, *Liste, m_state.mirror, m_state.target.get());
    }
  }
  // Must come last: done() leads to FormClose, which drops the target that applying the contact
  // rows needs.
  done(ok ? QDialog::Accepted : QDialog::Rejected);
}

// Tells whether the object being edited has vanished: the list's owner, the existing mirror, or
// for a new mirror its device. Without a device, or with object ID 0, nothing can be gone and the
// answer is false.
bool TSSpiegel::showsGoneObject() const {
  if (m_state.mode == kSpiegelComponents) return !SpiegelListAlive(m_editor, m_state.list);
  if (m_state.mirror != nullptr) return !SpiegelMirrorAlive(m_editor, m_state.mirror);
  // A new mirror: its device.
  const ObjectRef* device = m_state.target.get();
  return device != nullptr && device->objectId != 0 && !SpiegelDeviceAlive(m_editor, *device);
}

// Lets go of the target and the dragged component only; the entries stay until FormDestroy.
void TSSpiegel::FormClose() {
  m_state.target.reset();
  m_dragged = nullptr;
}

void TSSpiegel::FormDestroy() {
  m_state.selected = nullptr;
  m_state.entries.clear();
}

void TSSpiegel::PopupMenu1Popup() {
  SetzeReferenz1->setVisible(m_state.mode == kSpiegelContacts);
}

void TSSpiegel::ListeDragOver(QWidget* source, DragState state, bool& accept) {
  if (m_state.mode != kSpiegelComponents) return;
  // The component is looked up once, on entering, and the later moves of the same drag reuse the
  // answer. It is cleared first so that nothing from an earlier drag is accepted.
  if (state == DragState::Enter) {
    m_dragged = nullptr;
    const SpiegelDragSource from = dragSourceOf ? dragSourceOf(source) : SpiegelDragSource::Other;
    // Null for a source that is not a tree, and then no marked node is passed on.
    const auto* tree = dynamic_cast<const TreeControl*>(source);
    m_dragged = SpiegelDraggedComponent(m_editor, from, tree != nullptr ? tree->GetMarkiert() : nullptr);
    // Called with null as well, when the source offers no component.
    if (dragStarted) dragStarted(m_dragged);
  }
  accept = m_dragged != nullptr;
}

void TSSpiegel::ListeDragDrop(QWidget*) {
  // m_dragged is dereferenced below, so a drop without an accepted component ends here.
  if (m_state.mode != kSpiegelComponents || m_dragged == nullptr) return;
  SpiegelDropComponent(m_state, *Liste, *m_dragged);
}

}  // namespace kd
