/*
 * Takes the place of the program's message box service and sorts each box as it comes. The
 * device's append question goes once to Qt's own service, whose modal loop holds the caller until
 * a timer set beforehand clicks Yes; the other boxes go to the scripted service, which also
 * returns when this object goes.
 */
#include "HeldQuestion.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "logs/DeviceLogFiles.h"
#include "platform/Clock.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace TestSupport {

HeldAppendQuestion::HeldAppendQuestion(ScriptedMessageBoxes& scripted, int device, int holdMs,
                                       std::function<void()> opened, std::function<void()> closing)
    : scripted_(scripted), device_(device), holdMs_(holdMs), opened_(std::move(opened)), closing_(std::move(closing)) {
    // With no service set, MessageBoxes() gives the program's own one. It has to be taken before
    // this object is installed, or Show would end up calling itself through qt_.
    Platform::SetMessageBoxService(nullptr);
    qt_ = &Platform::MessageBoxes();
    Platform::SetMessageBoxService(this);
}

HeldAppendQuestion::~HeldAppendQuestion() { Platform::SetMessageBoxService(&scripted_); }

int HeldAppendQuestion::Show(const std::string& prompt, int style, const std::string& title) {
    const bool append = prompt.find(LanguageTexts(LogTexts::AppendOwn2)) != std::string::npos;
    const std::string own = Set671::FormatMessage(LanguageTexts(LogTexts::AppendOwn1),
                                                  {std::to_string(device_), DeviceLogFiles[device_].FileName});
    if (append && prompt.rfind(own, 0) == 0 && !shown) {
        // Set before opened_ runs, so an append question raised from that callback or during the
        // hold goes to the scripted boxes.
        shown = true;
        opened_();
        const int64_t openedAt = Platform::TickMs();
        // Started before the box opens, since Show returns only once the box is answered.
        QTimer::singleShot(Platform::TimerMs(holdMs_), Qt::PreciseTimer, &context_, [this] {
            closing_();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->button(QMessageBox::Yes))
                    box->button(QMessageBox::Yes)->click();
        });
        const int answer = qt_->Show(prompt, style, title);
        heldMs = Platform::TickMs() - openedAt;
        return answer;
    }
    if (append) scripted_.Answer(Platform::IdYes);
    return scripted_.Show(prompt, style, title);
}

}  // namespace TestSupport
