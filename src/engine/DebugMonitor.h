#pragma once
// The serial debug monitor: in the hidden debug mode, a read-only window that
// shows the trace lines of debug.log as they are written (sent frames already
// masked, as in the file). It opens at the end of the file with its last line in
// view and follows the newest frame, unless the operator has scrolled up (then
// it stays on the same lines, as long as they are kept, while older ones drop
// off the top, until scrolled back to the end); it starts again when
// the trace file is begun anew. One monitor at a time; the Window menu opens it
// or brings it to the front.
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>

class QMdiArea;
class QPlainTextEdit;

class DebugMonitor : public QWidget {
public:
    explicit DebugMonitor(QWidget* parent = nullptr);
    ~DebugMonitor() override;

    // Opens the monitor in the area, or brings the open one to the front.
    static DebugMonitor* Show(QMdiArea* area);
    static DebugMonitor* Current();

    // Takes the lines appended to debug.log since the last look (the window's
    // timer calls it every PollMs).
    void Poll();

    QPlainTextEdit* TraceView;

    static constexpr int PollMs = 250;
    // How much of the file's end is shown on opening, and the most lines kept.
    static constexpr int64_t OpeningBytes = 64 * 1024;
    static constexpr int MaxLines = 5000;

private:
    std::string path_;
    int64_t offset_ = -1;  // -1: not yet opened
    std::string partial_;  // a line not yet ended
    QTimer timer_;
    int maximum_ = 0;         // the scroll bar's range as last seen
    bool scrolling_ = false;  // the monitor moves the view itself
};
