// `TSetPlatz`: the round variant picker that pops up where a symbol with
// several pages is dropped. A frameless pop-up child of the main window,
// 250 x 250 pixels, round by a mask and slightly translucent, that grabs the
// mouse while shown; the slots, the hot slot, the closing rule and the
// painting are VariantPicker's (variant_picker.h), this window forwards its
// events and shows what that computed.
//
// Created once on first use by the main window and kept until the program
// ends (owned by it through Qt's parent link). Holds non-owning references
// to the drawing services and text metrics of the main window, which
// outlive it.
#pragma once

#include <QPoint>
#include <QRect>
#include <functional>

#include "mainwindow/windows/variant_picker.h"
#include "platform/qt/back_image_widget.h"

class QEventLoop;
class QKeyEvent;

namespace kd {

struct ElementDrawServices;
struct Projektdefinition;
class TextMetrics;

class TSetPlatz final : public BackImageWidget {
 public:
  TSetPlatz(QWidget* mainWindow, const ElementDrawServices& services, const TextMetrics& metrics);
  ~TSetPlatz() override;

  VariantPicker& picker() { return m_picker; }
  // Shows the picker modally for `symbol` of `project`, centred on the
  // global point, and returns `Choice` once it closed.
  int choose(const Symboldefinition& symbol, Projektdefinition* project, QPoint globalCentre);
  bool running() const { return m_loop != nullptr; }

  // Key releases while the picker is open go to the main window's key-up
  // handler (releasing A, S, F or Shift still clears their flags there).
  std::function<void(QKeyEvent*)> keyReleased;

 protected:
  void showEvent(QShowEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormShow();
  void FormPaint();
  void finish();
  QPoint onScreen(const QRect& wanted) const;

  const ElementDrawServices& m_services;
  const TextMetrics& m_metrics;
  VariantPicker m_picker;
  Projektdefinition* m_project = nullptr;
  QEventLoop* m_loop = nullptr;
};

}  // namespace kd
