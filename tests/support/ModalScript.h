#pragma once
// Working the modal windows a test opens: an action run on the modal window of
// a type once the call that shows it waits in its event loop, and pictures of
// windows kept beside the built program folder.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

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

// The folder of the pictures: "screenshots" beside the built program folder.
inline std::string ScreenshotFolder() {
    const std::string path = std::string(KV_PROGRAM_DIR) + "/../screenshots/";
    QDir().mkpath(QString::fromStdString(path));
    return path;
}

inline void Keep(QWidget& w, const char* name) { w.grab().save(QString::fromStdString(ScreenshotFolder() + name)); }

}  // namespace TestSupport
