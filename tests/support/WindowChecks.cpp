/*
 * Helps window tests in two ways: it compares printed or reported text with what was expected, and
 * it works windows as a user would. For text, PdfText turns a page into squeezed text and
 * LinesNotIn looks for the expected lines in it. For input, TabWalk and DoubleClick send events
 * straight to a widget, while UserClick and UserKey go in through Qt GUI's window-system entry
 * points and so need a window that has its native handle, as after ShowActive. CloseDeviceWindows
 * works on the program's global device table.
 */
#include "WindowChecks.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "logs/SettingsLines.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "registry/DeviceWindowFactory.h"
#include "services/LanguageTexts.h"

namespace TestSupport {

// The build folder's screenshots; KV41700_SCREENSHOTS names another folder (the
// shuffled runs of one test program go side by side, each into its own).
std::string ScreenshotFolder() {
    const char* chosen = std::getenv("KV41700_SCREENSHOTS");
    // A variable that is set but empty counts as not set. Both forms end in a slash, so a caller
    // can append a file name directly.
    const std::string path =
        chosen && *chosen ? std::string(chosen) + "/" : std::string(KV_PROGRAM_DIR) + "/../screenshots/";
    QDir().mkpath(QString::fromStdString(path));
    return path;
}

std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t';
        // A blank is dropped at the start of the text, after another blank and after a line break.
        // One blank before a line break stays: "  a \t b  \n" becomes "a b \n".
        if (blank && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::optional<std::string> PdfText(const std::string& pdf) {
    // The tool is asked for before the file, so a machine without it gives nullopt even when the
    // PDF is missing too.
    if (!HaveTool("pdftotext")) return std::nullopt;
    if (!std::ifstream(pdf).good()) {
        ADD_FAILURE() << "no PDF file " << pdf;
        return std::string();
    }
    const std::string out = pdf + ".txt";
    // With -layout a label and its value, printed side by side, stay on one line of the text,
    // which LinesNotIn needs to find them. The text is left beside the PDF, report.pdf giving
    // report.pdf.txt.
    if (std::system(("pdftotext -layout '" + pdf + "' '" + out + "' 2>/dev/null").c_str()) != 0) {
        ADD_FAILURE() << "pdftotext cannot read " << pdf << " (a damaged PDF)";
        return std::string();
    }
    std::ifstream file(out);
    return Squeezed(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

std::vector<std::string> LinesNotIn(const std::vector<std::string>& lines, const std::string& text, bool squeezed) {
    std::vector<std::string> missing;
    for (const std::string& line : lines) {
        std::string l = line;
        if (squeezed) {
            const size_t first = l.find_first_not_of(' ');
            l = Squeezed(l.substr(first == std::string::npos ? l.size() : first));
        }
        // For an empty or all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so
        // the line becomes empty and is skipped below. For "Relay  " it gives 4, and five
        // characters are kept.
        l = l.substr(0, l.find_last_not_of(' ') + 1);
        // The text itself is not squeezed here: with `squeezed` the caller passes text that
        // already is, as PdfText returns it. A line also counts as found inside a longer one.
        if (!l.empty() && text.find(l) == std::string::npos) missing.push_back(l);
    }
    return missing;
}

std::vector<QWidget*> TabWalk(QWidget* start, const QWidget* back) {
    start->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> seen;
    for (int i = 0; i < 60; ++i) {
        // Asked anew each round, since the Tab sent below moves the focus. With no focus widget,
        // as when the window is not active, the walk ends, at once if it is the first round.
        QWidget* w = QApplication::focusWidget();
        if (!w) break;
        // The first round is let through because the focus is then on `start` itself.
        if (i > 0 && (w == start || w->parentWidget() == back)) break;
        seen.push_back(w);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
        QApplication::sendEvent(w, &tab);
    }
    return seen;
}

}  // namespace TestSupport

// The window-system entry points the Qt test library itself feeds its input
// through (exported by Qt GUI).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int key, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace TestSupport {

namespace {
// The time stamp of a user's input: each later than the last by more than the
// double-click interval, so that two clicks at one place (one window's, then
// another's in its place) never make a double click.
int InputTime() {
    // Clicks and keys share this counter. A first click is pressed at 1000 and released at 2000;
    // the next is pressed at 3000, 2000 ms after the first press.
    static int time = 0;
    return time += 1000;
}
}  // namespace

void UserClick(QWidget* widget, std::optional<QPoint> at) {
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    // A window that was never shown has no handle: the input is then dropped without failing the
    // test.
    if (!window) return;
    const QPoint middle = at.value_or(widget->rect().center());
    const QPointF local = widget->mapTo(top, middle), global = widget->mapToGlobal(middle);
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, InputTime());
    // The state names the buttons still down after the event, so it is empty for the release,
    // while the button that changed is still the left one.
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, InputTime());
    QApplication::processEvents();
}

void UserKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWindow* window = widget->window()->windowHandle();
    if (!window) return;
    // Only printable keys carry text. Qt::Key_A has the code of the capital A, so it is lowered to
    // the "a" that a plain press types; with Alt there is no text.
    const QString text = key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde && !(modifiers & Qt::AltModifier)
                             ? QString(QChar(key)).toLower()
                             : QString();
    // The shortcuts of the active window first (a window a modal dialog blocks is
    // never the active one), then the key itself.
    QObject* focus = window->focusObject() ? window->focusObject() : window;
    // True means a shortcut or the focus object took the key, and the press is then not delivered
    // a second time. The release follows either way.
    if (!qt_sendShortcutOverrideEvent(focus, static_cast<ulong>(InputTime()), key, modifiers, text, false, 1))
        qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text, false, 1);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text, false, 1);
    QApplication::processEvents();
}

bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // The activation may arrive as an event, so it is let in before the window is asked.
    QApplication::processEvents();
    return window.isActiveWindow();
}

void CloseDeviceWindows() {
    // Set before the first Unload and put back to 0 after the last, so that the next test in this
    // program does not run as if the program were ending.
    AppClosing = -1;
    for (int d = 1; d <= MaxDevices; ++d)
        if (Devices[d].DeviceWindowOpen != 0 && Devices[d].DeviceWindow) Devices[d].DeviceWindow->Unload();
    AppClosing = 0;
    QApplication::processEvents();
}

std::string ReportLine(int text, const std::string& value) { return Global::PadSettingsLabel(LanguageTexts(text)) + value; }

std::string ReportSubLine(int text, const std::string& value) {
    return "  " + Global::PadSettingsLabelShort(LanguageTexts(text)) + value;
}

void DoubleClick(QWidget* widget) {
    // A press comes first, as in a real double click. The point is in the widget's own
    // coordinates, and the events need no native window.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &twice);
}

}  // namespace TestSupport
