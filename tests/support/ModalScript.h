#pragma once
// Working the modal windows a test opens: an action run on the modal window of
// a type once the call that shows it waits in its event loop, the window
// closed should the action end with it still open, and pictures of windows
// kept beside the built program folder.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "WindowChecks.h"
#include "registry/DeviceWindow.h"

namespace TestSupport {

// Runs `act` on the modal window of type W that the next call opens, and sets
// *seen when it did.
template <class W>
void WhenShown(std::function<void(W&)> act, bool* seen) {
    QTimer::singleShot(0, [act, seen] {
        if (auto* w = dynamic_cast<W*>(QApplication::activeModalWidget())) {
            *seen = true;
            act(*w);
        }
    });
}

// Put first in an action that works a modal window over the line: when the
// action ends with the window still open (a step that failed and returned
// early, an assertion), the window is closed, so that the call that showed it
// returns and the failure is told at once rather than waited for until the
// test program's time is up. A log window is closed as the engine closes it,
// without the question a running download asks; any other with Cancel.
// *leftOpen, when given, tells whether it had to be closed.
class CloseIfLeftOpen {
public:
    explicit CloseIfLeftOpen(QDialog& window, bool* leftOpen = nullptr) : window_(&window), leftOpen_(leftOpen) {
        if (leftOpen_) *leftOpen_ = false;
    }
    ~CloseIfLeftOpen() {
        if (!window_ || !window_->isVisible()) return;
        if (leftOpen_) *leftOpen_ = true;
        if (auto* log = dynamic_cast<LogLotsWindow*>(window_.data()))
            log->CloseForLostConnection();
        else
            window_->reject();
    }
    CloseIfLeftOpen(const CloseIfLeftOpen&) = delete;
    CloseIfLeftOpen& operator=(const CloseIfLeftOpen&) = delete;

private:
    QPointer<QDialog> window_;
    bool* leftOpen_;
};

inline void Keep(QWidget& w, const char* name) { w.grab().save(QString::fromStdString(ScreenshotFolder() + name)); }

}  // namespace TestSupport
