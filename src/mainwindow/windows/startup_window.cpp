#include "mainwindow/windows/startup_window.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <exception>

#include "dialogs/options_dialog.h"
#include "library/library_backup.h"
#include "library/library_database.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/library_manager_window.h"
#include "mainwindow/windows/small_windows.h"
#include "model/editor_state.h"
#include "model/settings_file.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

constexpr int kTickMillis = 800;

// The start-up picture with the version written on it twice, shadow first.
QPixmap startupPicture() {
  QPixmap picture(531, 165);
  QPainter painter(&picture);
  QLinearGradient background(0, 0, 0, 165);
  background.setColorAt(0.0, QColor(250, 250, 252));
  background.setColorAt(1.0, QColor(196, 210, 232));
  painter.fillRect(picture.rect(), background);
  QFont title(QStringLiteral("Arial"));
  title.setPixelSize(56);
  title.setBold(true);
  painter.setFont(title);
  painter.setPen(QColor(11, 93, 193));
  painter.drawText(QRect(24, 20, 400, 80), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Kordala"));
  QFont version(QStringLiteral("MS Sans Serif"));
  version.setPointSize(24);
  version.setBold(true);
  painter.setFont(version);
  const QString text = QStringLiteral("%1.%2.%3").arg(6).arg(4).arg(2);
  painter.setPen(QColor(71, 77, 83));
  painter.drawText(QRect(444, 28, 87, 60), Qt::AlignLeft | Qt::AlignTop, text);
  painter.setPen(QColor(11, 93, 193));
  painter.drawText(QRect(445, 30, 86, 60), Qt::AlignLeft | Qt::AlignTop, text);
  return picture;
}

QLabel* overlayLabel(QWidget* parent, const char* name, int y, const QColor& colour) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(10, y, 513, 41);
  label->setAlignment(Qt::AlignCenter);
  label->setAttribute(Qt::WA_TranslucentBackground);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(32);
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->hide();
  return label;
}

}  // namespace

TLadestatus::TLadestatus(Form1& mainWindow, std::string commandLinePath)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_main(mainWindow),
      m_commandLinePath(std::move(commandLinePath)) {
  setObjectName(QStringLiteral("Ladestatus"));
  setWindowTitle(QStringLiteral("Ladestatus"));
  setFixedSize(531, 165);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, 531, 165);
  Image1->setScaledContents(true);
  Image1->setPixmap(startupPicture());
  Export1 = overlayLabel(this, "Export1", 120, QColor(0, 0, 0));
  Export2 = overlayLabel(this, "Export2", 117, QColor(11, 93, 193));

  Fortschritt = new QProgressBar(this);
  Fortschritt->setObjectName(QStringLiteral("Fortschritt"));
  // Above the caption labels (y 117 to 161), which keep their places: the
  // caption's 32-pixel letters need all of their height.
  Fortschritt->setGeometry(20, 101, 491, 14);
  Fortschritt->setTextVisible(false);
  Fortschritt->hide();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  // Three steps of 800 ms each make the whole wait: a coarse timer could
  // add 5% to each.
  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->setInterval(kTickMillis);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  StartupServices services;
  services.readSettings = [this] { LoadSaveSettings(m_main.editor().settings, false, m_main, m_main.settingsPath); };
  services.setLabelCaptions = [this](const char* caption) {
    Export1->setText(QString::fromUtf8(caption));
    Export2->setText(QString::fromUtf8(caption));
  };
  services.hideLabels = [this] {
    Export1->hide();
    Export2->hide();
  };
  services.bindDatabase = [this] {
    LibraryDatabase& library = m_main.library();
    library.showStartupProgress = [this] { showLabels(); };
    library.libraryCreated = [this] { fillStandardLibrary(); };
    library.LoadDatabaseLibrary(databaseFolder);
    library.showStartupProgress = nullptr;
    library.libraryCreated = nullptr;
  };
  services.loadExportPlugin = [this] {
    if (LoadExportPlugin) LoadExportPlugin();
  };
  services.openFirstProject = [this] { OpenFirstProject(m_main.editor(), m_commandLinePath); };
  services.showMainWindow = [this] { m_main.show(); };
  services.hideStartupWindow = [this] { hide(); };
  services.startupWindowVisible = [this] { return isVisible(); };
  services.setTimerEnabled = [this](bool on) {
    if (on) {
      Timer1->start(kTickMillis);
    } else {
      Timer1->stop();
    }
  };
  m_steps = std::make_unique<StartupSteps>(std::move(services));
  m_idleTimer = new QTimer(this);
  m_idleTimer->setSingleShot(true);
  connect(m_idleTimer, &QTimer::timeout, this, [this] { runIdleWork(); });
  Timer1->start();
}

TLadestatus::~TLadestatus() = default;

void TLadestatus::countFirstTickFrom(double millisGone) {
  if (!Timer1->isActive() || m_steps->stepCounter() != 0 || millisGone < 0) return;
  const double left = kTickMillis - millisGone;
  Timer1->start(left > 0 ? static_cast<int>(left) : 0);
}

void TLadestatus::showLabels() {
  Export1->show();
  Export2->show();
  // The labels must be seen before the work that follows blocks the loop.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TLadestatus::fillStandardLibrary() {
  const std::string path =
      standardLibraryPath.empty() ? programFolder() + kStandardLibraryFileName : standardLibraryPath;
  Fortschritt->setValue(0);
  Fortschritt->show();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  BarSyncProgress progress(*Fortschritt);
  FillStandardLibrary(m_main.library(), m_main.editor().window, path, &progress);
  Fortschritt->hide();
}

void TLadestatus::CreateForms() {
  if (m_steps->FormsCreated) return;
  try {
    SmallWindows& forms = m_main.smallWindows();
    if (forms.Form4 == nullptr) forms.Form4 = new TForm4(&m_main);
    if (createDialogForms) createDialogForms();
    if (forms.Textchange == nullptr) forms.Textchange = new TTextchange(m_main.editor(), &m_main);
    if (forms.PrjEigen == nullptr) forms.PrjEigen = new TPrjEigen(&m_main);
    if (forms.S_Assi == nullptr) forms.S_Assi = new TS_Assi(&m_main);
    m_steps->FormsCreated = true;
  } catch (const std::exception&) {
    currentUiServices().messageBox("Fehler beim Laden des Programms!", "Fehler", MB_OK);
    m_main.close();
  }
}

bool TLadestatus::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QWidget::event(event);
}

void TLadestatus::showEvent(QShowEvent* event) {
  // A frameless window need not be activated by every window manager: its
  // first showing makes the forms as well.
  CreateForms();
  QWidget::showEvent(event);
  // Should no paint event come (a platform that paints the labels only),
  // the idle work begins all the same.
  if (m_nextIdle == 0 && !m_idleTimer->isActive()) m_idleTimer->start(100);
}

void TLadestatus::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // The window is on the screen: what waits for the idle time may begin.
  if (m_nextIdle == 0) m_idleTimer->start(0);
}

void TLadestatus::Timer1Timer() {
  m_steps->Timer1Timer();
  // The step that opens the project comes next: it may be drawn ahead.
  if (firstProjectDue() && !m_idleTimer->isActive()) m_idleTimer->start(0);
}

bool TLadestatus::firstProjectDue() const {
  return prepareFirstProject && !m_firstProjectPrepared && m_steps->stepCounter() >= 3 && !m_steps->finished();
}

void TLadestatus::runIdleWork() {
  if (m_steps->finished()) return;
  // A step that shows a message box runs the event loop: the work waits.
  if (m_steps->running()) {
    m_idleTimer->start(50);
    return;
  }
  std::function<void()> piece;
  if (m_nextIdle < idleWork.size()) {
    piece = idleWork[m_nextIdle++];
  } else if (firstProjectDue()) {
    m_firstProjectPrepared = true;
    piece = [this, path = FirstProjectPath(m_main.editor(), m_commandLinePath)] { prepareFirstProject(path); };
  } else {
    return;
  }
  // Nothing of it is needed for the program to go on: a piece that fails
  // only leaves its work to be done when it is needed.
  try {
    if (piece) piece();
  } catch (const std::exception&) {
  }
  if (m_nextIdle < idleWork.size() || firstProjectDue()) m_idleTimer->start(0);
}

}  // namespace kd
