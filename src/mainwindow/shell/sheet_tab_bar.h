// `Tab`: the sheet tabs at the bottom of the sheet view. Each tab carries
// the view record of its sheet (`Ansichtsdefinition`), which the editor
// state creates and the tab owns until it is closed. Captions are
// Windows-1252 bytes, as the model keeps them.
//
// Implements the model's SheetTabs over a QTabBar; reports the user's tab
// changes through `onChange`. Owned by the main window.
#pragma once

#include <QTabBar>
#include <functional>
#include <memory>
#include <vector>

#include "model/editor_observers.h"

namespace kd {

class SheetTabBar final : public QTabBar, public SheetTabs {
 public:
  explicit SheetTabBar(QWidget* parent = nullptr);
  ~SheetTabBar() override;

  int TabCount() const override { return static_cast<int>(m_views.size()); }
  Ansichtsdefinition* TabView(int index) const override;
  std::string TabCaption(int index) const override;
  int InsertTab(int position, std::string caption, std::unique_ptr<Ansichtsdefinition> view) override;
  void CloseSheetTabs(int index) override;
  std::unique_ptr<Ansichtsdefinition> TakeTab(int index) override;
  void SetTabCaption(int index, std::string caption) override;
  int SelectedTab() const override { return currentIndex(); }
  void SelectTab(int index) override;

  // Called when the user makes another tab current (not for SelectTab).
  std::function<void()> onChange;
  // A middle click on a tab, with its index.
  std::function<void(int)> onMiddleClick;
  // A press on the bar, before it acts on it (the bar takes no focus, so a field being typed into is still
  // focused and would be left only after its tab was gone).
  std::function<void()> onPress;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::vector<std::unique_ptr<Ansichtsdefinition>> m_views;
  bool m_selecting = false;
};

}  // namespace kd
