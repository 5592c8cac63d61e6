// The command features the main window makes and the services they need
// from the window. Each feature
// binds the handler names it declares (command_table.h); the window binds
// none itself.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include "controls/input/auswahl.h"
#include "controls/input/auswahl_choice_list.h"
#include "dialogs/logic/symbol_choice.h"
#include "library/library_database.h"
#include "mainwindow/commands/tree_deletion.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/editor/sheet_menus.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/small_windows.h"
#include "platform/core/ui_services.h"
#include "platform/qt/qt_text_metrics.h"

namespace kd {

namespace {

// Keeps the feature with the others and returns it for its typed accessor.
template <class Feature>
Feature* addFeature(std::vector<std::unique_ptr<CommandFeature>>& features, std::unique_ptr<Feature> feature) {
  // The raw pointer has to be taken before the move, which leaves the unique_ptr empty. It stays
  // valid when the vector grows, since only the owning pointers move, not the features.
  Feature* added = feature.get();
  features.push_back(std::move(feature));
  return added;
}

}  // namespace

// Connects the features with the window's services. It needs the editing bar and the object, menu
// and tab commands to exist already, and it has to run before addCommandFeatures, because it
// creates m_treeDeletion, which is bound there.
void Form1::wireCommandServices() {
  // The editing bar's option choice and button as the object commands see them.
  if (SymOption != nullptr) {
    m_symOptionChoices = std::make_unique<TAuswahlChoices>(*SymOption);
    // The object commands get a plain pointer, so the window keeps the adapter in a member for as
    // long as they may use it.
    m_objectCommands->SymOption = m_symOptionChoices.get();
    m_objectCommands->hooks.setOptionButtonDown = [this](bool down) {
      // Looked up by name on each call; if no such item exists, the call does nothing.
      if (QAction* button = findItem(QStringLiteral("Button10"))) button->setChecked(down);
    };
  }
  // The library is read when the hook is called, not now, so it may be opened later. A missing
  // library counts as no database; the import hook below makes no such test and relies on the
  // library being there.
  m_objectCommands->hooks.databaseAvailable = [this] { return m_library != nullptr && m_library->databaseAvailable(); };
  m_objectCommands->hooks.importToLibrary = [this](void* record, int targetGroup, bool component) {
    m_library->ImportToLibrary(record, nullptr, nullptr, 0, component, static_cast<std::uint64_t>(targetGroup));
  };
  // m_toolCommands is set only later, in addCommandFeatures. That works because the member is read
  // through the captured window at the time of the call.
  m_objectCommands->hooks.showTextGenerator = [this] { m_toolCommands->showTextGenerator(); };
  m_sheetMenus->applySymbolChoice = [this](SymbolListendefinition* placed, std::int32_t value, int mode) {
    return ApplySymbolChoice(*m_editor, placed, 1, value, mode);
  };
  // A double click on a node that is no sheet shows its properties.
  m_sheetTabs->dialogs = m_objectCommands->port();
  // Goes through the binding table by handler name, with only the tree filled in, so the handler
  // has to find the node from the tree.
  m_sheetTabs->treeProperties = [this](TreeControl* tree) {
    CommandSender sender;
    sender.tree = tree;
    m_bindings.invoke("Lschen1Click", sender);
  };
  m_treeDeletion = std::make_unique<TreeDeletion>(*m_editor);
  m_treeDeletion->deleteFromDatabase = [this](std::uint8_t table, std::uint64_t id) {
    return m_library->DeleteFromDatabase(table, id);
  };
  m_treeDeletion->loadLibrarySymbol = [this](Symboldefinition* symbol) {
    m_library->LoadSymbolFromDatabase(symbol, symbol->objectId);
  };
  m_treeDeletion->loadLibraryComponent = [this](Bauteildefinition* component) {
    return m_library->LoadComponentFromDatabase(component, component->objectId);
  };
  m_treeDeletion->dialogs = m_objectCommands->port();
  wireClipboard();
  wireContactMirror();
}

// Creates the remaining features and then binds all of them. Creation order is also their binding
// order.
void Form1::addCommandFeatures() {
  // Kept without a typed accessor, as nothing here needs to call it directly. Its callback
  // refreshes the component panel first and then refits the sheet.
  m_windowFeatures.push_back(std::make_unique<EditCommands>(*m_editor, *m_sheetEditor, [this] {
    refreshComponentPanel();
    refitChangedSheet();
  }));
  m_windowCommands = addFeature(m_windowFeatures, std::make_unique<WindowCommands>(*this));
  m_toolCommands = addFeature(m_windowFeatures, std::make_unique<ToolCommands>(*this));
  m_definitionCommands = addFeature(m_windowFeatures, std::make_unique<DefinitionCommands>(*this));
  m_libraryCommands = addFeature(m_windowFeatures, std::make_unique<LibraryCommands>(*this));
  m_listCommands = addFeature(m_windowFeatures, std::make_unique<ListCommands>(*this));
  m_contactMirrorCommands = addFeature(m_windowFeatures, std::make_unique<ContactMirrorCommands>(*this));
  // Binding comes last, when both the features made elsewhere and those added above exist; each
  // pointer is dereferenced here, so none may be null.
  for (CommandFeature* feature : commandFeatures()) m_bindings.add(*feature);
}

// Lists the six features held in members of their own first, then the window's features in the
// order they were added. The pointers are borrowed; ownership stays with the window.
std::vector<CommandFeature*> Form1::commandFeatures() const {
  std::vector<CommandFeature*> features{m_fileCommands.get(), m_sheetTabs.get(),    m_objectCommands.get(),
                                        m_sheetMenus.get(),   m_treeDeletion.get(), m_sheetEditor.get()};
  for (const auto& feature : m_windowFeatures) features.push_back(feature.get());
  return features;
}

}  // namespace kd
