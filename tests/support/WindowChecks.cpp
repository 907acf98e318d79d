#include "WindowChecks.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QWidget>

#include <cstdlib>

namespace TestSupport {

std::string ScreenshotFolder() {
    const std::string path = std::string(KV_PROGRAM_DIR) + "/../screenshots/";
    QDir().mkpath(QString::fromStdString(path));
    return path;
}

std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<QWidget*> TabWalk(QWidget* start, const QWidget* back) {
    start->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> seen;
    for (int i = 0; i < 60; ++i) {
        QWidget* w = QApplication::focusWidget();
        if (!w) break;
        if (i > 0 && (w == start || w->parentWidget() == back)) break;
        seen.push_back(w);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
        QApplication::sendEvent(w, &tab);
    }
    return seen;
}

}  // namespace TestSupport
