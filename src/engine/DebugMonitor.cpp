#include "engine/DebugMonitor.h"


#include <QFontDatabase>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "services/LanguageText.h"

namespace {

// kept across resets: the debug window that is open, set and cleared by itself
DebugMonitor* current = nullptr;

constexpr int TextCaption = 7984;

}  // namespace

DebugMonitor::DebugMonitor(QWidget* parent) : QWidget(parent), path_(Platform::ProgramFile("debug.log")) {
    setObjectName("DebugMonitor");
    setWindowTitle(LanguageText(TextCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TraceView = new QPlainTextEdit(this);
    TraceView->setObjectName("TraceView");
    TraceView->setReadOnly(true);
    TraceView->setLineWrapMode(QPlainTextEdit::NoWrap);
    TraceView->setMaximumBlockCount(MaxLines);
    TraceView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(TraceView);
    // The view follows the newest line while it is at the end; the operator's
    // scrolling up stops that, scrolling back to the end resumes it. Where
    // the view stands is read from the scroll bar itself, not from its moves:
    // Page Up moves the view without a signal of the bar. A resize or the
    // first showing change the range: a view at the end is kept there.
    QScrollBar* bar = TraceView->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        // The bar still holds its value of the range before.
        const bool atEnd = bar->value() >= maximum_;
        maximum_ = maximum;
        if (scrolling_ || !atEnd) return;
        scrolling_ = true;
        bar->setValue(maximum);
        scrolling_ = false;
    });
    resize(640, 320);
    current = this;
    Poll();
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start(Platform::TimerMs(PollMs));
}

DebugMonitor::~DebugMonitor() {
    if (current == this) current = nullptr;
}

DebugMonitor* DebugMonitor::Current() { return current; }

DebugMonitor* DebugMonitor::Show(QMdiArea* area) {
    if (current) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(current->parentWidget())) area->setActiveSubWindow(sub);
        current->raise();
        return current;
    }
    auto* monitor = new DebugMonitor;
    QMdiSubWindow* sub = area->addSubWindow(monitor);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    return monitor;
}

void DebugMonitor::Poll() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        // No trace yet, or the file is being begun anew.
        if (offset_ > 0) offset_ = 0;
        return;
    }
    const int64_t size = st.st_size;
    bool skipToLine = false;
    if (offset_ < 0) {
        offset_ = size > OpeningBytes ? size - OpeningBytes : 0;
        skipToLine = offset_ > 0;
    } else if (size < offset_) {
        offset_ = 0;  // begun anew
        partial_.clear();
    }
    if (size == offset_) return;
    std::ifstream f(path_, std::ios::binary);
    if (!f) return;
    f.seekg(offset_);
    std::string added(static_cast<size_t>(size - offset_), '\0');
    f.read(added.data(), static_cast<std::streamsize>(added.size()));
    added.resize(static_cast<size_t>(f.gcount()));
    offset_ += static_cast<int64_t>(added.size());
    std::string text = partial_ + added;
    if (skipToLine) {
        size_t eol = text.find('\n');
        text.erase(0, eol == std::string::npos ? text.size() : eol + 1);
    }
    size_t last = text.rfind('\n');
    if (last == std::string::npos) {
        partial_ = text;
        return;
    }
    partial_ = text.substr(last + 1);
    text.erase(last);
    // Appending (and dropping the oldest lines) moves the view: only the
    // monitor's own moves, not the operator's. Scrolled up, the view keeps
    // its lines: the lines dropped past MaxLines move the rest up, and the
    // view moves up with them (to the top once its own lines are gone).
    QScrollBar* bar = TraceView->verticalScrollBar();
    const QTextDocument* doc = TraceView->document();
    const bool follow = bar->value() >= bar->maximum();
    const int linesBefore = doc->isEmpty() ? 0 : doc->blockCount();
    const int firstInView = bar->value();
    scrolling_ = true;
    TraceView->appendPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (follow) {
        bar->setValue(bar->maximum());
    } else {
        const int added = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        const int dropped = linesBefore + added - doc->blockCount();
        bar->setValue(std::max(0, firstInView - dropped));
    }
    scrolling_ = false;
}
