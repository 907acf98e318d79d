/*
 * Collects small helpers for the Qt windows: the wait cursor, text selection, a pause for
 * dialogues, hiding tab pages and placing windows. Delay borrows BusyPointer for its hourglass,
 * and PlaceOverMainWindow measures in pixels, lets DialogPosition calculate in twips and converts
 * the result back.
 */
#include "services/UiUtilities.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/Twips.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include <optional>

#include "platform/Clock.h"

namespace Global {

// Qt keeps override cursors on a stack, so nested objects each push one and take one off; the
// normal pointer returns when the last is gone.
BusyPointer::BusyPointer() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
BusyPointer::~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }


void SelectActiveControlText() {
    if (!QApplication::activeWindow()) return;
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return;
    if (auto* edit = qobject_cast<QLineEdit*>(focused)) {
        edit->setSelection(0, static_cast<int>(edit->text().size()));
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(focused)) {
        spin->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(focused)) {
        // Only an editable combo box has a line edit; the others have no text to select.
        if (combo->lineEdit()) combo->lineEdit()->selectAll();
    } else if (auto* text = qobject_cast<QTextEdit*>(focused)) {
        text->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused)) {
        plain->selectAll();
    }
}

}  // namespace Global

namespace Black {

Dialogue::Task<> Delay(int16_t duration, bool hourglass) {
    // Lives in the coroutine's frame, so the pointer stays busy across the waits and is restored
    // when the frame's locals are destroyed.
    std::optional<Global::BusyPointer> busy;
    if (hourglass && QGuiApplication::instance()) busy.emplace();
    const int64_t start = Platform::TickMs();
    // The rest is measured from the start each time, so a wait that ends early is continued: after
    // 480 of 500 ms, 20 more are waited.
    for (int64_t left = duration; left > 0; left = duration - (Platform::TickMs() - start))
        co_await Dialogue::Wait(left);
}

void CenterForm(QWidget* window) {
    if (!window) return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QRect frame = window->frameGeometry();
    // The frame's size is used because move() places the frame, title bar included. The area's
    // origin is added for screens that do not begin at 0,0.
    window->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

void HidePage(QTabWidget* tabs, int page) {
    if (!tabs || page < 0 || page >= tabs->count()) return;
    tabs->setTabVisible(page, false);
    tabs->setTabEnabled(page, false);  // Ctrl+Tab passes over a disabled page only
}

TwipsPoint DialogPosition(int mainWidth, int mainHeight, int screenWidth, int screenHeight, int width, int height,
                          int extraTop) {
    TwipsPoint p;
    // With a main height of 9000, a dialog of 6000 gives (9000 - 6000) / 2 = 1500. One of 8500
    // fails the test, as 9500 is not below 9000, and is centred on the screen height instead.
    p.top = (height + 1000 < mainHeight ? (mainHeight - height) / 2 : (screenHeight - height) / 2) + extraTop;
    p.left = mainWidth > width ? (mainWidth - width) / 2 : (screenWidth - width) / 2;
    return p;
}

void PlaceOverMainWindow(QWidget* dialog, const QWidget* mainWindow, int extraTop) {
    if (!dialog) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    auto twips = [](int pixels) { return Platform::PixelsToTwips(pixels); };
    // A size of 0 stands for no main window and makes both comparisons in DialogPosition choose
    // the screen.
    const int mainW = mainWindow ? twips(mainWindow->width()) : 0;
    const int mainH = mainWindow ? twips(mainWindow->height()) : 0;
    const TwipsPoint p = DialogPosition(mainW, mainH, twips(area.width()), twips(area.height()),
                                        twips(dialog->width()), twips(dialog->height()), extraTop);
    dialog->move(area.x() + Platform::TwipsToPixels(p.left), area.y() + Platform::TwipsToPixels(p.top));
}

QWidget* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w)) return w;
    return nullptr;
}

}  // namespace Black
