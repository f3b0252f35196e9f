#include "platform/qt/qt_views.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include "platform/pictures.h"

namespace corvo {

void paintRetainedImage(QWidget* widget, const QRect& exposed, RetainedImage& image) {
  QPainter painter(widget);
  // Held for the whole paint, because the view below points straight into these pixels and another
  // thread may be drawing into them.
  std::lock_guard<std::mutex> hold(image.lock);
  if (image.pixels.width == 0 || image.pixels.height == 0) return;
  // Retained images are opaque, and 0xFFRRGGBB words are exactly Qt's RGB32 layout: the image is shown
  // without a copy or a conversion.
  QImage view(reinterpret_cast<const uchar*>(image.pixels.pixels.data()), image.pixels.width, image.pixels.height,
              image.pixels.width * 4, QImage::Format_RGB32);
  view.setDevicePixelRatio(image.scale);
  // The exposed part goes in strips small enough for Qt to copy on this thread: larger blits it hands
  // to its pool, and the pool's hand-overs cost far more than such a copy (and swamp ThreadSanitizer).
  double s = image.scale;
  QRect area = exposed.intersected(QRect(0, 0, image.width, image.height));
  // A strip holds about 8000 device pixels but at least one row: an area 400 wide at scale 2 gives
  // 8000 / 1600 = 5 rows.
  int rowsPerStrip = std::max(1, static_cast<int>(8000 / std::max(1.0, area.width() * s * s)));
  for (int top = area.top(); top <= area.bottom(); top += rowsPerStrip) {
    // QRect's bottom is the last row inside, hence the + 1: with rows 0 to 11 in strips of 5, the
    // last strip starts at 10 and has 2 rows.
    int rows = std::min(rowsPerStrip, area.bottom() + 1 - top);
    QRect target(area.left(), top, area.width(), rows);
    // The target is in logical pixels but the source in the image's own, so the source rectangle
    // is multiplied by the scale.
    QRectF source(target.left() * s, target.top() * s, target.width() * s, target.height() * s);
    painter.drawImage(QRectF(target), view, source);
  }
}

QImage imageFromPicture(const char* name, double scale) {
  RgbaImage raster;
  if (!renderPicture(name, scale, raster)) return QImage();
  // Premultiplied here, so that Qt has nothing left to convert.
  QImage image(raster.width, raster.height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < raster.height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < raster.width; ++x) {
      Rgba p = raster.at(x, y);
      int a = alphaOf(p);
      // The division rounds down: red 200 at alpha 128 gives 25600 / 255 = 100.
      row[x] = qRgba(redOf(p) * a / 255, greenOf(p) * a / 255, blueOf(p) * a / 255, a);
    }
  }
  image.setDevicePixelRatio(scale);
  return image;
}

int keyCodeFromQt(int qtKey) {
  // Qt numbers its letters, digits and function keys in sequence, so the distance from the first
  // one carries over: Key_C becomes 'A' + 2.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return KEY_F1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return KEY_BACKSPACE;
    case Qt::Key_Tab: return KEY_TAB;
    case Qt::Key_Return:
    // The keypad's Enter has a Qt code of its own and is treated as Return.
    case Qt::Key_Enter: return KEY_RETURN;
    case Qt::Key_Escape: return KEY_ESCAPE;
    case Qt::Key_Space: return KEY_SPACE;
    case Qt::Key_Left: return KEY_LEFT;
    case Qt::Key_Up: return KEY_UP;
    case Qt::Key_Right: return KEY_RIGHT;
    case Qt::Key_Down: return KEY_DOWN;
    case Qt::Key_Delete: return KEY_DELETE;
    // 0 means no code in the window layer; keyPressEvent leaves such keys to Qt.
    default: return 0;
  }
}

int modifiersFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  int flags = 0;
  if (buttons & Qt::LeftButton) flags |= MOD_LEFT_BUTTON;
  if (buttons & Qt::RightButton) flags |= MOD_RIGHT_BUTTON;
  if (buttons & Qt::MiddleButton) flags |= MOD_MIDDLE_BUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MOD_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MOD_CONTROL;
  return flags;
}

SurfaceView::SurfaceView(Window window, bool takesInput, QWidget* parent)
    : QWidget(parent), window_(window), takesInput_(takesInput) {
  // Qt then skips clearing the background before a paint, as the retained image is drawn over it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (takesInput) {
    // Without tracking, Qt reports moves only while a button is held down.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }
}

void SurfaceView::paintEvent(QPaintEvent* event) {
  WindowRecord* record = windowRecord(window_);
  if (!record) return;
  paintRetainedImage(this, event->rect(), record->image);
  // Moved to a screen of another pixel ratio: draw anew at that ratio once the paint is over.
  double ratio = devicePixelRatioF();
  if (ratio != record->image.scale) {
    // The window is copied into the call, and this serves as its context: if the view is deleted
    // before the call runs, Qt drops it.
    Window window = window_;
    QMetaObject::invokeMethod(
        this, [window, ratio] { setImageScale(window, ratio); }, Qt::QueuedConnection);
  }
}

void SurfaceView::mouse(QMouseEvent* event, int message) {
  if (!takesInput_) return;
  QPoint at = event->position().toPoint();
  // Qt's buttons() holds those still down, so a release arrives without the flag of the button
  // just let go.
  deliverMouse(window_, message, at.x(), at.y(), modifiersFromQt(event->modifiers(), event->buttons()));
}

void SurfaceView::mouseMoveEvent(QMouseEvent* event) { mouse(event, MSG_MOUSE_MOVE); }

void SurfaceView::mousePressEvent(QMouseEvent* event) {
  switch (event->button()) {
    case Qt::LeftButton: mouse(event, MSG_LEFT_DOWN); break;
    case Qt::RightButton: mouse(event, MSG_RIGHT_DOWN); break;
    case Qt::MiddleButton: mouse(event, MSG_MIDDLE_DOWN); break;
    default: break;
  }
}

void SurfaceView::mouseReleaseEvent(QMouseEvent* event) {
  switch (event->button()) {
    case Qt::LeftButton: mouse(event, MSG_LEFT_UP); break;
    case Qt::RightButton: mouse(event, MSG_RIGHT_UP); break;
    case Qt::MiddleButton: mouse(event, MSG_MIDDLE_UP); break;
    default: break;
  }
}

void SurfaceView::keyPressEvent(QKeyEvent* event) {
  int key = keyCodeFromQt(event->key());
  // Keys without a code, and those pressed with Ctrl or Alt, go to Qt's default handling, which
  // leaves them to the parent widget.
  if (!takesInput_ || key == 0 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QWidget::keyPressEvent(event);
    return;
  }
  deliverKey(window_, key, modifiersFromQt(event->modifiers(), Qt::NoButton));
}

void SurfaceView::enterEvent(QEnterEvent*) {
  // The pointer has just come in, so the window is asked to choose its cursor again.
  if (takesInput_) sendMessage(window_, MSG_SET_CURSOR, 0, 0);
}

DialogView::DialogView(Window window, QWidget* parent) : QDialog(parent), window_(window) {}

void DialogView::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (windowExists(window_)) requestClose(window_);
}

// QDialog would hide itself here. The request goes the same way as the close box instead, and the
// dialog stays until the window layer ends it.
void DialogView::reject() {
  if (windowExists(window_)) requestClose(window_);
}

void DialogView::keyPressEvent(QKeyEvent* event) {
  // Enter is the default button's command, as the dialog procedures expect (1 when there is none).
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    WindowRecord* record = windowRecord(window_);
    if (record) {
      int id = 1;
      for (const ControlRecord& control : record->controls) {
        // If several controls are default buttons, the last one in the list wins.
        if (control.kind == ControlKind::DEFAULT_BUTTON) id = control.id;
      }
      if (hasControl(window_, id)) {
        clickControl(window_, id);
      } else {
        // A dialog without a control of that number still gets the command, sent directly as a
        // message.
        sendMessage(window_, MSG_COMMAND, id, id);
      }
      return;
    }
  }
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

void MainView::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (windowExists(window_)) requestClose(window_);
}

OwnerDrawnButton::OwnerDrawnButton(Window dialog, int id, QWidget* parent)
    : QAbstractButton(parent), dialog_(dialog), id_(id) {}

void OwnerDrawnButton::paintEvent(QPaintEvent* event) {
  // Looked up at each paint, so the button shows the record's current image, and nothing once the
  // record is gone.
  ControlRecord* control = controlRecord(dialog_, id_);
  if (control && control->image) paintRetainedImage(this, event->rect(), *control->image);
}

// A click reaches the dialog with its point, for buttons that show many things at once; the clicked
// signal is not used for those (it would report the click a second time).
void OwnerDrawnButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    setDown(false);
    const QPoint at = event->position().toPoint();
    clickControlAt(dialog_, id_, at.x(), at.y());
    event->accept();
    return;
  }
  QAbstractButton::mouseReleaseEvent(event);
}

}  // namespace corvo
