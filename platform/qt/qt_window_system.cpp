#include "platform/qt/qt_window_system.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/file_dialog.h"
#include "platform/pictures.h"
#include "platform/screen_fit.h"
#include "platform/qt/qt_socket_watch.h"
#include "platform/qt/qt_views.h"

namespace corvo {

namespace {
// CustomizeWindowHint switches off Qt's default decorations, so the title bar gets only the parts
// listed here.
constexpr Qt::WindowFlags DIALOG_FLAGS =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
// The main window keeps its size: the window manager is asked for no maximise button.
constexpr Qt::WindowFlags MAIN_WINDOW_FLAGS = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                              Qt::WindowCloseButtonHint;
}  // namespace

namespace {
// Programs texts use "\r\n" line breaks; Qt's text widgets use "\n".
QString toQt(const std::string& text) {
  QString s = QString::fromUtf8(text.c_str());
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}
// Expects bare "\n" breaks, as toPlainText gives them; a "\r\n" already in the text would come out
// as "\r\r\n".
std::string fromQtMultiline(const QString& text) {
  QString s = text;
  s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return s.toUtf8().toStdString();
}

// Leaves out the names that begin with a dot in the file dialog's lists. The dialog's own filter
// (QDir::Hidden off) applies only to entries its file system model has read in full, and the model
// reads in a thread of its own: a hidden folder listed before that, now and then, stayed listed.
class HiddenEntriesFilter final : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    return !sourceModel()->index(row, 0, parent).data().toString().startsWith(QLatin1Char('.'));
  }
};

// The widgets mirroring one window. Qt's parent links own them: windowDestroyed deletes top alone,
// and the rest goes with it. modalLoop points at a loop on runModal's stack and is set only while
// that loop runs.
struct QtWindow {
  QWidget* top = nullptr;      // the top-level widget (main window or dialog), or the panel itself
  QWidget* surface = nullptr;  // where the retained image shows and the controls live
  QMenuBar* menuBar = nullptr;
  // A multimap, because one command may stand in several places and menuChanged must update each
  // of its actions.
  std::multimap<int, QAction*> actions;
  std::map<int, QWidget*> controls;
  QEventLoop* modalLoop = nullptr;
};

class QtWindowSystem final : public WindowSystem {
 public:
  explicit QtWindowSystem(QApplication* app) : app_(app) {}
  ~QtWindowSystem() override {
    for (auto& entry : timers_) delete entry.second;
  }

  double deviceScale() override {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1;
  }

  void windowCreated(Window window) override {
    WindowRecord* record = windowRecord(window);
    if (!record) return;
    // Adds the entry. std::map does not move its elements, so this reference stays good while
    // entries for other windows come and go.
    QtWindow& view = views_[window];
    if (!record->isDialog) {
      createMain(window, *record, view);
    } else {
      createDialogView(window, *record, view);
    }
  }

  void windowShown(Window window) override {
    auto found = views_.find(window);
    if (found == views_.end()) return;
    WindowRecord* record = windowRecord(window);
    QWidget* top = found->second.top;
    // Moved before it is shown, so that it does not appear in one place and jump to another. Child
    // panels keep the position from their record.
    if (record && record->isDialog && !record->child) centreOver(top, record->parent);
    top->show();
    // Keys reach the window procedure through the drawing area, so it gets the focus rather than
    // the frame around it.
    if (record && !record->isDialog) found->second.surface->setFocus();
  }

  void windowDestroyed(Window window) override {
    auto found = views_.find(window);
    if (found == views_.end()) return;
    // The entry is copied and erased first: if hiding the widget or leaving the loop calls back
    // into this class, the window is already unknown.
    QtWindow view = found->second;
    views_.erase(found);
    // Lets a runModal still waiting on this dialog return.
    if (view.modalLoop) view.modalLoop->quit();
    view.top->hide();
    // The widget may be inside one of its own event handlers: let Qt delete it afterwards.
    view.top->deleteLater();
  }

  void titleChanged(Window window) override {
    QtWindow* view = find(window);
    WindowRecord* record = windowRecord(window);
    // A child panel has no title bar, so its title is not passed on.
    if (view && record && (!record->isDialog || !record->child)) view->top->setWindowTitle(toQt(record->title));
  }

  void menuChanged(Window window, int command) override {
    QtWindow* view = find(window);
    if (!view) return;
    auto range = view->actions.equal_range(command);
    for (auto i = range.first; i != range.second; ++i) syncAction(window, command, i->second);
  }

  void controlChanged(Window dialog, int id) override {
    QtWindow* view = find(dialog);
    ControlRecord* control = controlRecord(dialog, id);
    if (!view || !control) return;
    auto found = view->controls.find(id);
    // Controls with id -1 are not in the map and keep what they were given when created.
    if (found != view->controls.end()) syncControl(*control, found->second);
  }

  void imageChanged(Window window, int controlId) override {
    // Drawing may come from the thinking thread: the repaint is asked for on the window thread.
    if (QThread::currentThread() == app_->thread()) {
      repaint(window, controlId);
    } else {
      // The queued call carries the window and control number, not a widget pointer; repaint looks
      // them up again and does nothing if the window has gone by then.
      QMetaObject::invokeMethod(
          app_, [this, window, controlId] { repaint(window, controlId); }, Qt::QueuedConnection);
    }
  }

  void cursorChanged(Cursor cursor) override {
    // The cursor belongs to the main window's drawing area; dialogs keep their own.
    QtWindow* view = find(mainWindow());
    if (view) view->surface->setCursor(qtCursor(cursor));
  }

  void focusChanged(Window window, int controlId) override {
    QtWindow* view = find(window);
    if (!view) return;
    // Control 0 stands for the window's own surface.
    if (controlId == 0) {
      view->surface->setFocus();
      return;
    }
    auto found = view->controls.find(controlId);
    if (found != view->controls.end()) found->second->setFocus();
  }

  void messagesPosted() override {
    // Only the first post queues a dispatch. The flag stays up until that dispatch starts, so a
    // burst of posts costs one event.
    if (dispatchAsked_.exchange(true)) return;
    QMetaObject::invokeMethod(
        app_,
        [this] {
          // Lowered before dispatching, not after: a message posted during the dispatch then
          // queues another round instead of being left waiting.
          dispatchAsked_ = false;
          dispatchPostedMessages();
        },
        Qt::QueuedConnection);
  }

  // Brings the Qt timers in line with the window layer's list: timers no longer wanted are
  // deleted, new ones made, and those whose period has changed restarted.
  void timersChanged() override {
    std::vector<TimerRecord> wanted = activeTimers();
    std::map<std::pair<Window, int>, int> periods;
    for (const TimerRecord& t : wanted) periods[{t.window, t.id}] = t.periodMs;
    for (auto i = timers_.begin(); i != timers_.end();) {
      if (!periods.count(i->first)) {
        delete i->second;
        // erase returns the following entry, so this branch must not step forward again.
        i = timers_.erase(i);
      } else {
        ++i;
      }
    }
    for (auto& [key, period] : periods) {
      // For a new key the map supplies a null pointer, and the reference lets the new timer be
      // stored in its place.
      QTimer*& timer = timers_[key];
      if (!timer) {
        timer = new QTimer();
        // Qt's default coarse timers may be off by about five per cent.
        timer->setTimerType(Qt::PreciseTimer);
        Window window = key.first;
        int id = key.second;
        QObject::connect(timer, &QTimer::timeout, [window, id] { dispatchTimer(window, id); });
      }
      // start() begins the period anew. A timer already running at the right period is left alone,
      // or each change to some other timer would put off its next tick.
      if (timer->interval() != period || !timer->isActive()) timer->start(period);
    }
  }

  void socketsChanged() override { sockets_.changed(); }

  int runLoop() override { return app_->exec(); }
  void quit(int code) override { app_->exit(code); }

  void runModal(Window dialog) override {
    QtWindow* view = find(dialog);
    WindowRecord* record = windowRecord(dialog);
    if (!view || !record) return;
    if (offscreen()) {
      // Nobody can answer a dialog on the offscreen platform: it is closed as if cancelled.
      requestClose(dialog);
      if (windowRecord(dialog) && !windowRecord(dialog)->ended) endDialog(dialog, 2);
      return;
    }
    QEventLoop loop;
    view->modalLoop = &loop;
    view->top->show();
    loop.exec();
    if (QtWindow* still = find(dialog)) still->modalLoop = nullptr;
  }

  void modalEnded(Window dialog) override {
    QtWindow* view = find(dialog);
    if (!view) return;
    // Only hides the widget and releases runModal; deleting it is left to windowDestroyed.
    view->top->hide();
    if (view->modalLoop) view->modalLoop->quit();
  }

  void stopMessageBox(Window owner, const char* text, const char* caption) override {
    // With nobody to press OK, exec() would never return on the offscreen platform, so the text
    // goes to standard error.
    if (offscreen()) {
      std::fprintf(stderr, "%s: %s\n", caption, text);
      return;
    }
    QtWindow* view = find(owner);
    QMessageBox box(QMessageBox::Critical, toQt(caption), toQt(text), QMessageBox::Ok, view ? view->top : nullptr);
    box.setWindowFlags(DIALOG_FLAGS);
    box.exec();
  }

  void beep() override { QApplication::beep(); }

  bool chooseFile(const FileDialogRequest& request, std::string& path) override {
    if (offscreen()) return false;
    QtWindow* view = find(request.owner);
    std::unique_ptr<QFileDialog> made = makeFileDialog(request, view ? view->top : nullptr);
    QFileDialog& dialog = *made;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = QDir::toNativeSeparators(dialog.selectedFiles().first()).toUtf8().toStdString();
    return true;
  }

  static std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, QWidget* parent) {
    QString name = QString::fromUtf8(request.filterName ? request.filterName : "");
    QString pattern = QString::fromUtf8(request.filterPattern ? request.filterPattern : "*");
    QStringList filters{name.contains('(') ? name : name + " (" + pattern + ")"};
    if (request.allFiles) filters << "All files (*)";
    QString initial = QString::fromUtf8(request.initialName ? request.initialName : "");
    // Made in its start folder: a dialog made without one first lists the current folder (the working
    // folder, inside the hidden ~/.local), and the hidden folders on that way then stay in its lists.
    auto made = std::make_unique<QFileDialog>(parent, QString(), dialogStartFolder(request.startFolder));
    QFileDialog& dialog = *made;
    dialog.setFilter(dialog.filter() & ~QDir::Hidden);
    dialog.setProxyModel(new HiddenEntriesFilter(&dialog));  // Qt's own dialog; a native one hides them itself
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    // The suffix is added before the dialog asks about replacing a file, so it asks about the right one.
    if (request.save && pattern.startsWith("*.") && pattern.size() > 2) dialog.setDefaultSuffix(pattern.mid(2));
    if (!initial.isEmpty() && !initial.contains('*')) dialog.selectFile(initial);
    // Wide enough, and the detail view's columns as wide as their contents, so that none is cut off
    // (Qt's own dialog; a desktop's native one sizes itself).
    dialog.resize(dialog.sizeHint().expandedTo(QSize(860, 520)));
    if (auto* details = dialog.findChild<QTreeView*>("treeView")) {
      details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
      details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    return made;
  }

  // The folder given, else the user's documents folder (XDG), else the home folder.
  static QString dialogStartFolder(const char* folder) {
    // A folder that is empty, missing or not a directory is passed over rather than handed to the
    // dialog.
    if (folder && folder[0] && QFileInfo(QString::fromUtf8(folder)).isDir()) return QString::fromUtf8(folder);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
  }

  bool getClipboardText(std::string& text) override {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A clipboard holding something other than text, such as a picture, leaves text unchanged.
    if (!data || !data->hasText()) return false;
    text = data->text().toUtf8().toStdString();
    return true;
  }

  void setClipboardText(const std::string& text) override {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.c_str()));
  }

  void drawText(RgbaImage& image, double scale, int x, int y, const char* text, Rgba colour) override {
    // The QImage wraps the caller's pixels without a copy, so the text is painted straight into
    // them. The painter is declared after the view and therefore finishes before the view is gone.
    QImage view(reinterpret_cast<uchar*>(image.pixels.data()), image.width, image.height, image.width * 4,
                QImage::Format_RGB32);
    QPainter painter(&view);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Position and font size are in logical pixels from here on: x = 10 at scale 1.5 lands on
    // device pixel 15.
    painter.scale(scale, scale);
    painter.setFont(dialogFont());
    painter.setPen(QColor(redOf(colour), greenOf(colour), blueOf(colour)));
    QFontMetrics metrics(dialogFont());
    // drawText places the baseline, while y is the top of the text: with an ascent of 10, y = 20
    // puts the baseline at 30.
    painter.drawText(QPointF(x, y + metrics.ascent()), QString::fromUtf8(text));
  }

  Rgba buttonFace() override {
    QColor c = app_->palette().color(QPalette::Button);
    return rgb(c.red(), c.green(), c.blue());
  }

  bool screenshot(Window window, const char* path) {
    QtWindow* view = find(window);
    if (!view) return false;
    // grab() has the widgets paint themselves into a pixmap instead of reading the screen, so it
    // works on the offscreen platform too.
    return view->top->grab().save(QString::fromUtf8(path), "PNG");
  }

  static QFont dialogFont() {
    QFont font = QApplication::font();
    // A size in pixels, not points, keeps the text in step with the fixed control rectangles
    // whatever the screen's resolution.
    font.setPixelSize(11);
    return font;
  }

 private:

  // The pointer is good only until the window is destroyed, so it must be fetched again after
  // anything that can run a window's handlers.
  QtWindow* find(Window window) {
    auto found = views_.find(window);
    return found == views_.end() ? nullptr : &found->second;
  }

  static bool offscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

  void repaint(Window window, int controlId) {
    QtWindow* view = find(window);
    if (!view) return;
    if (controlId == 0) {
      // update() only marks the widget, so several requests in a row end in one paint event.
      view->surface->update();
      return;
    }
    auto found = view->controls.find(controlId);
    if (found != view->controls.end()) found->second->update();
  }

  QCursor qtCursor(Cursor cursor) {
    if (cursor == CURSOR_WAIT) return QCursor(Qt::WaitCursor);
    if (cursor == CURSOR_WHITE_DISC || cursor == CURSOR_BLACK_DISC) {
      const char* name = cursor == CURSOR_WHITE_DISC ? "wcursor" : "bcursor";
      // Both names stand in the picture table, so info is not null below.
      const PictureInfo* info = findPicture(name);
      // At device scale 2 the raster is 64 pixels wide but carries that ratio, so Qt still treats
      // it as 32 logical pixels.
      QImage image = imageFromPicture(name, deviceScale());
      return QCursor(QPixmap::fromImage(image), info->hotX, info->hotY);
    }
    return QCursor(Qt::ArrowCursor);
  }

  void createMain(Window window, WindowRecord& record, QtWindow& view) {
    auto* top = new MainView(window);
    top->setWindowFlags(MAIN_WINDOW_FLAGS);
    top->setWindowTitle(toQt(record.title));
    if (!record.iconName.empty()) {
      QIcon icon;
      // For a picture 64 pixels wide these scales give rasters of 16, 32, 64 and 128 pixels.
      for (double s : {0.25, 0.5, 1.0, 2.0}) icon.addPixmap(QPixmap::fromImage(imageFromPicture(record.iconName.c_str(), s)));
      top->setWindowIcon(icon);
      QApplication::setWindowIcon(icon);
    }
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The offscreen platform cannot hold a window to a size (and says so); nobody resizes it there.
    layout->setSizeConstraint(offscreen() ? QLayout::SetNoConstraint : QLayout::SetFixedSize);
    if (!record.menu.empty()) {
      view.menuBar = new QMenuBar(top);
      // The whole bar must fit the fixed width on one line, as it did in the layout we follow.
      view.menuBar->setStyleSheet(
          "QMenuBar { font-size: 12px; spacing: 0px; } QMenuBar::item { padding: 3px 4px; }"
          " QMenu { font-size: 12px; }");
      buildMenu(window, record, view);
      layout->setMenuBar(view.menuBar);
    }
    auto* surface = new SurfaceView(window, true, top);
    if (offscreen()) {
      surface->setSizeHint(QSize(record.width, record.height));
    } else {
      // The fixed surface and the layout's own constraint together hold the window to the record's
      // size plus the menu bar.
      surface->setFixedSize(record.width, record.height);
    }
    layout->addWidget(surface);
    // Without the layout's constraint nothing sizes the window by itself; the hint includes the
    // size just given to the surface.
    if (offscreen()) top->resize(top->sizeHint());
    view.top = top;
    view.surface = surface;
  }

  void buildMenu(Window window, WindowRecord& record, QtWindow& view) {
    // The menus begun but not yet ended, innermost last; while it is empty, rows go on the bar
    // itself. After popup A, popup B and one MENU_END, the next item lands in A again. A MENU_END
    // with nothing open is ignored.
    std::vector<QMenu*> open;
    for (const MenuRecord& item : record.menu) {
      switch (item.kind) {
        case MENU_POPUP: {
          QMenu* menu = open.empty() ? view.menuBar->addMenu(toQt(item.text)) : open.back()->addMenu(toQt(item.text));
          open.push_back(menu);
          break;
        }
        case MENU_END:
          if (!open.empty()) open.pop_back();
          break;
        case MENU_SEPARATOR:
          if (!open.empty()) open.back()->addSeparator();
          break;
        case MENU_ITEM: {
          QAction* action = open.empty() ? view.menuBar->addAction(toQt(item.text)) : open.back()->addAction(toQt(item.text));
          int command = item.command;
          QObject::connect(action, &QAction::triggered, [this, window, command, action] {
            // The command may destroy the window, which is why the action is updated afterwards
            // only if the window is still known.
            chooseMenuItem(window, command);
            // The command decides the check mark, not Qt's own toggling.
            if (find(window)) syncAction(window, command, action);
          });
          view.actions.emplace(command, action);
          syncAction(window, command, action);
          break;
        }
      }
    }
  }

  // Sets one action from the menu record, read through the window layer's queries. Used when the
  // menu is built, after a change to the record and after each choice.
  void syncAction(Window window, int command, QAction* action) {
    bool checked = isMenuItemChecked(window, command);
    // Only checked items show a mark; an unchecked checkable item would show an empty box.
    action->setCheckable(checked);
    // Checkable is set first, because Qt shows a check mark only on a checkable action.
    action->setChecked(checked);
    action->setEnabled(isMenuItemEnabled(window, command));
  }

  void centreOver(QWidget* widget, Window owner) {
    QtWindow* ownerView = find(owner);
    if (!ownerView) return;
    QRect area = ownerView->top->frameGeometry();
    // With the owner's centre at (500, 400), a dialog of 200 × 100 goes to (400, 350).
    widget->move(area.center() - QPoint(widget->width() / 2, widget->height() / 2));
  }

  void createDialogView(Window window, WindowRecord& record, QtWindow& view) {
    QtWindow* parentView = find(record.parent);
    if (record.child) {
      QWidget* host = parentView ? parentView->surface : nullptr;
      auto* panel = new SurfaceView(window, false, host);
      panel->setGeometry(record.x, record.y, record.width, record.height);
      // Labels on a panel stand on its picture, which is dark.
      QPalette palette = panel->palette();
      palette.setColor(QPalette::WindowText, QColor(0xEE, 0xF2, 0xEC));
      panel->setPalette(palette);
      view.top = panel;
      view.surface = panel;
    } else {
      auto* dialog = new DialogView(window, parentView ? parentView->top : nullptr);
      dialog->setWindowTitle(toQt(record.title));
      if (offscreen()) {
        dialog->resize(record.width, record.height);
      } else {
        dialog->setFixedSize(record.width, record.height);
      }
      // A dialog of fixed size: a title and a close box, no help, minimise or maximise buttons.
      dialog->setWindowFlags(DIALOG_FLAGS);
      // Qt takes the modality when a window is shown (a change while it is visible does nothing), and
      // the neutral layer shows a dialog before its loop runs: a modal one is modal from the start, so
      // the main window's menus and board take no input while it stands.
      if (record.modal) dialog->setWindowModality(Qt::ApplicationModal);
      auto* surface = new QWidget(dialog);
      surface->setGeometry(0, 0, record.width, record.height);
      view.top = dialog;
      view.surface = surface;
    }
    view.surface->setFont(dialogFont());
    for (ControlRecord& control : record.controls) {
      QWidget* widget = createControl(window, control, view.surface, record.child);
      if (!widget) continue;
      widget->setGeometry(control.x, control.y, control.width, control.height);
      if (control.kind == ControlKind::GROUP_BOX) widget->lower();
      if (control.id != -1) view.controls[control.id] = widget;
      syncControl(control, widget);
    }
  }

  // Makes the widget for a control and connects its signals; text and state follow from
  // syncControl. The handlers capture the dialog and id by value and never the record, which may
  // be gone when the user clicks. A kind without a widget gives nullptr, and the caller skips it.
  QWidget* createControl(Window dialog, ControlRecord& control, QWidget* parent, bool onPanel) {
    const int id = control.id;
    switch (control.kind) {
      case ControlKind::LABEL:
      case ControlKind::CENTERED_LABEL:
        return createLabel(control, parent, onPanel);
      case ControlKind::EDIT:
      case ControlKind::NUMBER_EDIT:
        return createLineEdit(dialog, control, parent);
      case ControlKind::MULTILINE_EDIT:
      case ControlKind::READONLY_MULTILINE:
        return createMultilineEdit(dialog, control, parent);
      case ControlKind::BUTTON:
      case ControlKind::DEFAULT_BUTTON: {
        auto* button = new QPushButton(parent);
        // In a QDialog an auto-default button becomes the default when it gets the focus. With
        // this off, the record alone says which button is drawn as the default.
        button->setAutoDefault(false);
        button->setDefault(control.kind == ControlKind::DEFAULT_BUTTON);
        QObject::connect(button, &QPushButton::clicked, [dialog, id] { clickControl(dialog, id); });
        return button;
      }
      case ControlKind::OWNER_DRAWN_BUTTON: {
        // the button reports its clicks itself, with the point (OwnerDrawnButton::mouseReleaseEvent);
        // a key press (space) still clicks it without one
        auto* button = new OwnerDrawnButton(dialog, id, parent);
        QObject::connect(button, &QAbstractButton::clicked, [dialog, id] { clickControl(dialog, id); });
        return button;
      }
      case ControlKind::CHECK_BOX:
      case ControlKind::RADIO_BUTTON:
        return createCheckable(dialog, control, parent);
      case ControlKind::GROUP_BOX:
        return new QGroupBox(parent);
      case ControlKind::ICON:
        return createIcon(control, parent);
    }
    return nullptr;
  }

  static QWidget* createLabel(const ControlRecord& control, QWidget* parent, bool onPanel) {
    auto* label = new QLabel(parent);
    // Otherwise Qt guesses the format, and a text that looks like HTML would be shown as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment((control.kind == ControlKind::CENTERED_LABEL ? Qt::AlignHCenter : Qt::AlignLeft) |
                        Qt::AlignVCenter);
    if (onPanel && control.kind == ControlKind::CENTERED_LABEL) {
      QFont bold = label->font();
      bold.setBold(true);
      label->setFont(bold);
    }
    return label;
  }

  static QWidget* createLineEdit(Window dialog, const ControlRecord& control, QWidget* parent) {
    const int id = control.id;
    auto* edit = new QLineEdit(parent);
    if (control.kind == ControlKind::NUMBER_EDIT) {
      // Admits digits or an empty field, with no limit on length. The edit is the validator's
      // parent and deletes it.
      edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    }
    // textEdited comes only from the user's typing, not from setText, so a text set by syncControl
    // is not reported back as an edit.
    QObject::connect(edit, &QLineEdit::textEdited, [dialog, id](const QString& text) {
      userEditText(dialog, id, text.toUtf8().constData());
    });
    return edit;
  }

  static QWidget* createMultilineEdit(Window dialog, const ControlRecord& control, QWidget* parent) {
    const int id = control.id;
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(control.kind == ControlKind::READONLY_MULTILINE);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control instead of being typed into the text.
    edit->setTabChangesFocus(true);
    // The box was laid out for a smaller font: a thin margin lets its texts (eight lines of the
    // set-up help) fit without a scroll bar.
    edit->document()->setDocumentMargin(2);
    // Unlike QLineEdit's textEdited, this signal also follows changes made by the program, so
    // syncControl blocks signals around its own.
    QObject::connect(edit, &QPlainTextEdit::textChanged, [dialog, id, edit] {
      if (edit->signalsBlocked()) return;
      userEditText(dialog, id, fromQtMultiline(edit->toPlainText()).c_str());
    });
    return edit;
  }

  QWidget* createCheckable(Window dialog, const ControlRecord& control, QWidget* parent) {
    const int id = control.id;
    QAbstractButton* box = control.kind == ControlKind::CHECK_BOX ? static_cast<QAbstractButton*>(new QCheckBox(parent))
                                                                  : new QRadioButton(parent);
    // Qt would otherwise treat the radio buttons of one parent as a single group and clear the
    // others itself. Here the records decide which are checked.
    box->setAutoExclusive(false);
    QObject::connect(box, &QAbstractButton::clicked, [this, dialog, id, box] {
      // This may end or destroy the dialog, so the record is looked up afterwards and never kept
      // across the call.
      clickControl(dialog, id);
      // The neutral state decides; show it again (the click may have been refused).
      if (ControlRecord* c = controlRecord(dialog, id)) syncControl(*c, box);
    });
    return box;
  }

  // Pictures are drawn in code, so the icon is rendered at the control's size rather than cut.
  QWidget* createIcon(const ControlRecord& control, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    if (const PictureInfo* info = findPicture(control.text.c_str())) {
      // The smaller ratio keeps the whole picture inside the control: a 64 × 64 picture in a 32 ×
      // 48 control gives min(0.5, 0.75) = 0.5, so it is shown at 32 × 32.
      double fit = std::min(static_cast<double>(control.width) / info->width,
                            static_cast<double>(control.height) / info->height);
      double ratio = deviceScale();
      QImage image = imageFromPicture(info->name, fit * ratio);
      // Replaces the ratio set by imageFromPicture, which includes fit. With fit 0.5 on a screen
      // of ratio 2 the raster is 64 pixels wide; ratio 2 shows it 32 wide, where ratio 1 would
      // show it at 64.
      image.setDevicePixelRatio(ratio);
      label->setPixmap(QPixmap::fromImage(image));
    }
    return label;
  }

  // Copies a control's record to its widget, when the widget is made, when the record changes and
  // after a click on a check box or radio button. It must not set off the handlers for user input,
  // or the program's own changes would come back as the user's.
  void syncControl(const ControlRecord& control, QWidget* widget) {
    widget->setToolTip(toQt(control.tooltip));
    widget->setVisible(control.visible);
    widget->setEnabled(control.enabled);
    switch (control.kind) {
      case ControlKind::LABEL:
      case ControlKind::CENTERED_LABEL: {
        auto* label = static_cast<QLabel*>(widget);
        // The full text goes in first, so that the size hint measures all of it and not an earlier
        // shortened form.
        label->setText(toQt(control.text));
        // Our font is wider than the one the layout was made for: a label grows rather than cut its
        // text (left-aligned ones to the right, centred ones on both sides). Centred labels stand
        // between other things (a player's name beside its disc), so they grow only a little and a
        // longer text is shortened with an ellipsis instead of running over its neighbours.
        int need = label->sizeHint().width();
        int width = std::max(control.width, need);
        if (control.kind == ControlKind::CENTERED_LABEL) {
          // A sixteenth more is allowed: a width of 160 may grow to 170, and a text needing 190 is
          // shortened to fit 170.
          int most = control.width + control.width / 16;
          if (need > most) {
            width = most;
            label->setText(label->fontMetrics().elidedText(toQt(control.text), Qt::ElideRight, most));
          }
        }
        // Half of the growth goes to the left, so the centre stays put: from 160 to 170 the label
        // starts 5 pixels earlier.
        int x = control.kind == ControlKind::CENTERED_LABEL ? control.x - (width - control.width) / 2 : control.x;
        label->setGeometry(x, control.y, width, control.height);
        break;
      }
      case ControlKind::EDIT:
      case ControlKind::NUMBER_EDIT: {
        auto* edit = static_cast<QLineEdit*>(widget);
        QString text = toQt(control.text);
        // setText moves the caret to the end. While the user types, the record already holds the
        // same text, so skipping the call leaves the caret where it was.
        if (edit->text() != text) edit->setText(text);
        break;
      }
      case ControlKind::MULTILINE_EDIT:
      case ControlKind::READONLY_MULTILINE: {
        auto* edit = static_cast<QPlainTextEdit*>(widget);
        QString text = toQt(control.text);
        if (edit->toPlainText() != text) {
          // Without this, textChanged would hand the program's own text to userEditText.
          edit->blockSignals(true);
          edit->setPlainText(text);
          edit->blockSignals(false);
        }
        // Lines scrolled by the program (the chat history shows its newest lines).
        edit->verticalScrollBar()->setValue(control.scrollLines);
        break;
      }
      case ControlKind::BUTTON:
      case ControlKind::DEFAULT_BUTTON:
      case ControlKind::GROUP_BOX:
        // The cast that does not fit gives nullptr, so a button gets its text and a group box its
        // title.
        if (auto* button = qobject_cast<QPushButton*>(widget)) button->setText(toQt(control.text));
        if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(toQt(control.text));
        break;
      case ControlKind::CHECK_BOX:
      case ControlKind::RADIO_BUTTON: {
        auto* box = static_cast<QAbstractButton*>(widget);
        box->setText(toQt(control.text));
        // A change made in code does not emit clicked, so this does not lead back to clickControl.
        box->setChecked(control.checked);
        break;
      }
      case ControlKind::OWNER_DRAWN_BUTTON:
      case ControlKind::ICON:
        // An owner-drawn button fetches its image from the record as it paints, so asking for a
        // repaint is enough.
        widget->update();
        break;
    }
  }

  QApplication* app_;
  std::map<Window, QtWindow> views_;
  std::map<std::pair<Window, int>, QTimer*> timers_;
  QtSocketWatch sockets_;
  // True from the first post until the queued dispatch starts; atomic, so that posts from several
  // threads queue only one.
  std::atomic<bool> dispatchAsked_{false};
};

// Plain pointers on purpose: a program that never shuts the backend down must not have the
// application object destroyed among the static destructors, after Qt's plugins are gone.
struct QtBackendState {
  QApplication* app = nullptr;
  QtWindowSystem* system = nullptr;
};
QtBackendState qtBackend;
}  // namespace

namespace {
// The factor the program's scale must come down by for a main window of that client size.
double mainWindowFit(int clientWidth, int clientHeight) {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen or a usable size there is nothing to fit, and 1.0 leaves the scale alone.
  if (!screen || clientWidth <= 0 || clientHeight <= 0) return 1.0;
  const QRect available = screen->availableGeometry();
  // The window as a whole must fit, not just its client area, so the frame allowances are added on
  // both axes.
  return fitScaleFactor(available.width(), available.height(), clientWidth + WINDOW_FRAME_ALLOWANCE_X,
                        clientHeight + WINDOW_FRAME_ALLOWANCE_Y);
}

// Qt fixes its scale when the application object is made: a lower one needs a new object, made
// with QT_SCALE_FACTOR (which multiplies the screen's own scale) lowered by the factor.
void refitScale(int& argc, char** argv, double factor) {
  const char* given = std::getenv("QT_SCALE_FACTOR");
  // A variable that is missing, not a number or not above zero counts as 1.
  const double current = given && std::atof(given) > 0 ? std::atof(given) : 1.0;
  // Qt allows one application object at a time, so the old one must go before the new one is made.
  delete qtBackend.app;
  // With no earlier setting and a factor of 0.8 this gives 0.8 × 0.995 = 0.796.
  const std::string lowered = std::to_string(current * factor * 0.995);  // a hair under, for rounding
  setenv("QT_SCALE_FACTOR", lowered.c_str(), 1);
  qtBackend.app = new QApplication(argc, argv);
}
}  // namespace

bool useQtWindowSystem(int& argc, char** argv, int mainClientWidth, int mainClientHeight) {
  // A second call keeps the running backend, whatever sizes it is given.
  if (qtBackend.app) return true;
  // Qt wants a private runtime folder and warns when the session gives none (a plain console or
  // a test run); make the same one it would fall back to, quietly.
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    std::string folder = "/tmp/runtime-" + std::to_string(getuid());
    // The result is not looked at, since the folder may already exist. The check below decides in
    // either case: this user must own it, and group and others must have no rights, so mode 0700
    // passes and 0755 does not.
    mkdir(folder.c_str(), 0700);
    struct stat info;
    if (stat(folder.c_str(), &info) == 0 && info.st_uid == getuid() && (info.st_mode & 077) == 0) {
      setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
  }
  // Must come before the application object is made. PassThrough keeps a fractional scale such as
  // 1.5 instead of rounding it.
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  qtBackend.app = new QApplication(argc, argv);
  const double fit = mainWindowFit(mainClientWidth, mainClientHeight);
  // The scale is only ever lowered. This has to happen before the backend is made, because
  // refitScale replaces the application object the backend keeps a pointer to.
  if (fit < 1.0) refitScale(argc, argv, fit);
  // The window procedure ends the program (through the quit message), not Qt's last-window rule.
  QApplication::setQuitOnLastWindowClosed(false);
  // Gives the same look on each desktop; if the style cannot be made, Qt's own choice stays. The
  // application takes ownership of it.
  if (QStyle* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
  qtBackend.system = new QtWindowSystem(qtBackend.app);
  installWindowSystem(qtBackend.system);
  return true;
}

void shutDownQtWindowSystem() {
  for (Window window : allWindows()) {
    // Destroying one window may take others on the list with it, so each is checked before its
    // turn. Windows with a parent are not destroyed directly here.
    if (windowExists(window) && dialogParent(window) == NO_WINDOW) destroyWindow(window);
  }
  // Uninstalled before it is deleted, so that the window layer no longer calls it.
  installWindowSystem(nullptr);
  // windowDestroyed only asks for deletion with deleteLater, and no event loop may run after this.
  // The deletions are carried out here, while the application object still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The backend goes before the application, since it holds Qt timers and a pointer to it.
  delete qtBackend.system;
  qtBackend.system = nullptr;
  delete qtBackend.app;
  qtBackend.app = nullptr;
}

void primaryScreenSize(double& width, double& height) {
  QScreen* screen = QGuiApplication::primaryScreen();
  // The area left free by desktop panels, in logical pixels; 0 × 0 when there is no screen.
  width = screen ? screen->availableGeometry().width() : 0;
  height = screen ? screen->availableGeometry().height() : 0;
}

bool saveWindowScreenshot(Window window, const char* path) {
  return qtBackend.system && path && qtBackend.system->screenshot(window, path);
}

std::vector<std::string> fileDialogListing(const FileDialogRequest& request, const char* awaited, int milliseconds) {
  std::vector<std::string> names;
  if (!qtBackend.app) return names;
  std::unique_ptr<QFileDialog> dialog = QtWindowSystem::makeFileDialog(request, nullptr);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->show();
  auto* list = dialog->findChild<QAbstractItemView*>("listView");
  QElapsedTimer clock;
  clock.start();
  const QString wanted = QString::fromUtf8(awaited ? awaited : "");
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    names.clear();
    if (!list || !list->model()) continue;
    const QModelIndex root = list->rootIndex();
    bool found = wanted.isEmpty();
    for (int row = 0; row < list->model()->rowCount(root); ++row) {
      const QString text = list->model()->index(row, 0, root).data().toString();
      found = found || text == wanted;
      names.push_back(text.toUtf8().toStdString());
    }
    if (found) break;
  } while (clock.elapsed() < milliseconds);
  dialog->hide();
  return names;
}

// Handles events for about the given time, even when none are waiting, so that queued repaints,
// timers and posted messages get their turn without runLoop. Does nothing before the backend is
// set up.
void processQtEventsFor(int milliseconds) {
  if (!qtBackend.app) return;
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace corvo
