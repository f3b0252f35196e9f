#pragma once
// The widgets that show the neutral window state: the main window's drawing area, child panels and
// top-level dialogs, which present a retained image and forward input.
#include <QAbstractButton>
#include <QDialog>
#include <QImage>
#include <QWidget>

#include "platform/window_system.h"

namespace corvo {

// Paints a retained image (the window's or an owner-drawn button's) at its device pixel ratio.
void paintRetainedImage(QWidget* widget, const QRect& exposed, RetainedImage& image);

// The main window's client area and child panels: a retained image under the controls.
class SurfaceView : public QWidget {
 public:
  SurfaceView(Window window, bool takesInput, QWidget* parent);
  Window window() const { return window_; }
  void setSizeHint(QSize size) { hint_ = size; }

  QSize sizeHint() const override { return hint_.isValid() ? hint_ : QWidget::sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  void mouse(QMouseEvent* event, int message);
  Window window_;
  bool takesInput_;
  QSize hint_;
};

// A top-level dialog: closing and Escape become command 2, handled by the dialog procedure.
class DialogView : public QDialog {
 public:
  DialogView(Window window, QWidget* parent);
  Window window() const { return window_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Window window_;
};

// The top-level main window: closing asks the window procedure.
class MainView : public QWidget {
 public:
  explicit MainView(Window window) : window_(window) {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  Window window_;
};

class OwnerDrawnButton : public QAbstractButton {
 public:
  OwnerDrawnButton(Window dialog, int id, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Window dialog_;
  int id_;
};

// Key codes of the window layer from Qt's.
int keyCodeFromQt(int qtKey);
int modifiersFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
QImage imageFromPicture(const char* name, double scale);

}  // namespace corvo
