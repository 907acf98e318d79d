/*
 * Reaches windows through Qt's meta-object and object names, so callers need no window class. The
 * Invoke functions ask HasMember first, and the control functions go through Control, where a null
 * window or unknown name gives null and the call ends quietly. The status colour is kept as a
 * property beside the style sheet, from which StatusForeColor reads it back.
 */
#include "engine/WindowCalls.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QWidget>

namespace WindowCalls {

namespace {

QWidget* Control(QWidget* window, const char* name) {
    if (!window) return nullptr;
    return window->findChild<QWidget*>(QString::fromLatin1(name));
}

// Compares names only, inherited methods included. A member with other parameters passes here, and
// invokeMethod then fails and returns false.
bool HasMember(QWidget* window, const char* member) {
    if (!window) return false;
    const QMetaObject* mo = window->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i)
        if (mo->method(i).name() == member) return true;
    return false;
}

}  // namespace

bool Invoke(QWidget* window, const char* member) {
    if (!HasMember(window, member)) return false;
    return QMetaObject::invokeMethod(window, member, Qt::DirectConnection);
}

bool Invoke(QWidget* window, const char* member, int argument) {
    if (!HasMember(window, member)) return false;
    return QMetaObject::invokeMethod(window, member, Qt::DirectConnection, Q_ARG(int, argument));
}

std::optional<bool> InvokeBool(QWidget* window, const char* member) {
    if (!HasMember(window, member)) return std::nullopt;
    bool result = false;
    // The direct connection runs the member before this returns, so result is already filled in. A
    // member that cannot be called this way gives nothing, not false.
    if (!QMetaObject::invokeMethod(window, member, Qt::DirectConnection, Q_RETURN_ARG(bool, result)))
        return std::nullopt;
    return result;
}

void SetStatusPanel(QWidget* window, const std::string& caption, std::optional<int> foreColor) {
    auto* panel = qobject_cast<QLabel*>(Control(window, "StatusBarSSPanel"));
    if (!panel) return;
    panel->setText(QString::fromStdString(caption));
    // Without a colour the panel keeps its earlier one. For 255 the low byte gives rgb(255, 0, 0),
    // and 16711680 gives rgb(0, 0, 255).
    if (foreColor) {
        int c = *foreColor;
        panel->setProperty("ForeColor", c);
        panel->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);")
                                 .arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF));
    }
}

std::string StatusCaption(QWidget* window) {
    auto* panel = qobject_cast<QLabel*>(Control(window, "StatusBarSSPanel"));
    return panel ? panel->text().toStdString() : std::string();
}

int StatusForeColor(QWidget* window) {
    QWidget* panel = Control(window, "StatusBarSSPanel");
    if (!panel) return -1;
    QVariant v = panel->property("ForeColor");
    return v.isValid() ? v.toInt() : -1;
}

void SetControlVisible(QWidget* window, const char* control, bool visible) {
    if (QWidget* w = Control(window, control)) w->setVisible(visible);
}

void SetControlEnabled(QWidget* window, const char* control, bool enabled) {
    if (QWidget* w = Control(window, control)) w->setEnabled(enabled);
}

void SetControlTag(QWidget* window, const char* control, const std::string& tag) {
    if (QWidget* w = Control(window, control)) w->setProperty("Tag", QString::fromStdString(tag));
}

void SetGaugeValue(QWidget* window, const char* control, int value) {
    // QProgressBar ignores a value outside its minimum and maximum, so the gauge then stays where
    // it was.
    if (auto* g = qobject_cast<QProgressBar*>(Control(window, control))) g->setValue(value);
}

void Unload(QWidget* window) {
    // close() can be refused by the window's closeEvent, and it deletes the window only if that
    // has WA_DeleteOnClose set.
    if (window) window->close();
}

}  // namespace WindowCalls
