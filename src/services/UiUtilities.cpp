#include "services/UiUtilities.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

#include "platform/Clock.h"
#include "platform/Shell.h"

namespace Global {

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
        if (combo->lineEdit()) combo->lineEdit()->selectAll();
    } else if (auto* text = qobject_cast<QTextEdit*>(focused)) {
        text->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused)) {
        plain->selectAll();
    }
}

}  // namespace Global

namespace Black {

void Delay(int16_t duration, bool hourglass) {
    const bool cursor = hourglass && QGuiApplication::instance();
    if (cursor) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const int64_t start = Platform::TickMs();
    while (Platform::TickMs() - start < duration) Platform::Shell().DoEvents();
    if (cursor) QGuiApplication::restoreOverrideCursor();
}

void CenterForm(QWidget* window) {
    if (!window) return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QRect frame = window->frameGeometry();
    window->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

}  // namespace Black
