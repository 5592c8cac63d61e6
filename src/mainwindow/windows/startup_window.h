// The start-up window `TLadestatus`: a frameless 531 x 165 picture centred
// on the screen with the version and two labels over it, whose one-shot
// timer runs the start-up steps (startup_steps.h) every 800 ms while it is
// visible. Its first showing or activation makes the long-lived forms of
// the main window, once. Between the steps, while the window only waits,
// it runs the pieces of `idleWork` one per turn of the event loop.
//
// Owned by the program's run (program_start.h); holds a non-owning pointer to the main
// window, which outlives it. User-interface thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/shell/startup_steps.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace kd {

class Form1;

class TLadestatus final : public QWidget {
 public:
  // `commandLinePath`: the project to open at start (empty: none).
  TLadestatus(Form1& mainWindow, std::string commandLinePath);
  ~TLadestatus() override;

  // Makes the text generator (filled by its module; unset: nothing); the
  // start-up window makes the options dialog before it and the text
  // prompt, the project properties and the busbar form of the main window
  // after it.
  std::function<void()> createDialogForms;
  // The folder the database engine is loaded from (empty: the program's).
  std::string databaseFolder;
  // The standard library a new library is filled from (empty: the one in
  // the program's folder).
  std::string standardLibraryPath;
  // Loads the export plug-in (its module fills it; unset: nothing). It may
  // show the labels through showLabels().
  std::function<void()> LoadExportPlugin;
  // Work the program needs later and that no step depends on (fonts, the
  // main window's widgets, the renderer's caches), in short pieces; run
  // once the window has been painted, never during a step, and left off
  // when the last step has shown the main window.
  std::vector<std::function<void()>> idleWork;
  // Given the project the last step will open (empty: a new one), once,
  // while the window waits for that step and after every piece of idleWork
  // ran: draws it ahead off the screen (unset: nothing).
  std::function<void(const std::string& path)> prepareFirstProject;
  // How many pieces of idleWork ran.
  std::size_t idleWorkDone() const { return m_nextIdle; }

  // Times the first step from the program's start instead of from this
  // window's making: `millisGone` have passed since (loading the program,
  // the application object, both windows), so the first step comes after
  // what is left of its 800 ms, at once when nothing is left. The later
  // steps keep their 800 ms. Only before the first step.
  void countFirstTickFrom(double millisGone);

  // Once per run; a failure shows "Fehler beim Laden des Programms!" and
  // closes the main window.
  void CreateForms();
  void FormActivate() { CreateForms(); }
  void Timer1Timer();
  void showLabels();
  // Fills the standard area of the library just created.
  void fillStandardLibrary();

  StartupSteps& steps() { return *m_steps; }
  QLabel* Image1 = nullptr;
  QLabel* Export1 = nullptr;
  QLabel* Export2 = nullptr;
  QTimer* Timer1 = nullptr;
  // Shown while a new library's standard area is filled.
  QProgressBar* Fortschritt = nullptr;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Form1& m_main;
  std::string m_commandLinePath;
  std::unique_ptr<StartupSteps> m_steps;
  void runIdleWork();
  bool firstProjectDue() const;
  QTimer* m_idleTimer = nullptr;
  std::size_t m_nextIdle = 0;
  bool m_firstProjectPrepared = false;
};

}  // namespace kd
