// An analyzer that stops answering while its log is downloaded, as the
// operator meets it: a fresh site connected with Connect All, Instrument Log
// Data from the Device menu, Get, and the analyzer switched off. The main
// window's own timers run on the wall clock sped up and the program's own boxes are
// shown: the log window closes, and the box saying which analyzer stopped
// answering stays on the screen after it, until the operator answers it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "../LogReads.h"
#include "FreshSite.h"
#include "ModalScript.h"
#include "RealTimers.h"
#include "app/MenuPopups.h"
#include "engine/EngineState.h"
#include "families/qma/LogQMAForm.h"
#include "families/qma/QMA2XX/QMALogDownload.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "platform/MessageBox.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"
#include "sim/QMAAnalyzer.h"

namespace {

using TestSupport::FreshSite;
using TestSupport::RealTimers;
using QMATest::LogReads;

// The boxes that only inform, raised inside the engine's ticks, are the
// program's own Qt boxes, shown as the program shows them there (without
// waiting); the others keep their scripted answers. Gone, it puts the
// scripted boxes back.
class OwnNotices : public Platform::MessageBoxService {
public:
    explicit OwnNotices(TestSupport::ScriptedMessageBoxes& scripted) : scripted_(scripted) {
        Platform::SetMessageBoxService(nullptr);
        qt_ = &Platform::MessageBoxes();
        Platform::SetMessageBoxService(this);
    }
    ~OwnNotices() override { Platform::SetMessageBoxService(&scripted_); }
    int Show(const std::string& prompt, int style, const std::string& title) override {
        if ((style & 7) == Platform::MbOkOnly && Platform::ScopedNonBlockingBoxes::Active())
            return qt_->Show(prompt, style, title);
        return scripted_.Show(prompt, style, title);
    }

private:
    TestSupport::ScriptedMessageBoxes& scripted_;
    Platform::MessageBoxService* qt_ = nullptr;
};

// The shown box with this text, or null.
QMessageBox* ShownBox(const std::string& text) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text().toStdString() == text)
            return box;
    return nullptr;
}

TEST(AnalyzerLogOnRealTimers, DownloadingAnalyzerSilenceIsTold) {
    constexpr int Slot = 1;
    FreshSite site({{"qma", 1}});
    auto& analyzer = static_cast<kvsim::QMAAnalyzer&>(site.Instrument(Slot));
    // Six days of four lots of 180 readings: the last day is read in many blocks.
    analyzer.GenerateLog(2021, 3, 5, 6, 4, 180);
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_NE(Devices[Slot].DeviceWindowOpen, 0);
    ASSERT_TRUE(site.SelectDevice(Slot));

    RealTimers real(site, TestSupport::RealTimeScale());
    const OwnNotices notices(site.wire.boxes);
    const std::string told = Set671::FormatMessage(LanguageTexts(4936), {Slot});
    bool readsCame = false, closed = false;
    bool shown = false;
    TestSupport::WhenShown<LogQMAForm>(
        [&](LogQMAForm& form) {
            const TestSupport::CloseIfLeftOpen closer(form);
            form.LogQMACmd[LogQMAForm::GetOrCancel]->click();
            int reads = 0;
            readsCame = RealTimers::RunUntil(
                [&] {
                    real.Read([&] { reads = LogReads(analyzer); });
                    return reads >= 3;
                },
                60);
            if (!readsCame) return;
            real.Read([&] { analyzer.fault = {kvsim::Fault::Silent, -1}; });
            closed = RealTimers::RunUntil([] { return Devices[Slot].LogLotsWindowOpen == 0; }, 90);
        },
        &shown);
    ::Menu::PrepareDeviceMenu();  // as the Device menu does when it opens
    QAction* item = site.frame->MenuItem("smnuInstrLogData");
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    ASSERT_TRUE(shown) << "no analyzer log window";
    ASSERT_TRUE(readsCame) << "the log was not read";
    ASSERT_TRUE(closed) << "the log window stayed open after its analyzer's silence";
    EXPECT_EQ(QMA2XX::Current().QMALogDownload.State, QMA2XX::QMALogDownloadState::Idle);

    // The window is gone; the box that says why is on the screen, over the
    // main window, and waits for the operator while the line goes on.
    QPointer<QMessageBox> box;
    ASSERT_TRUE(RealTimers::RunUntil([&] { return (box = ShownBox(told)) != nullptr; }, 5))
        << "the analyzer's silence was not told, or its box went with the log window";
    EXPECT_EQ(box->windowTitle().toStdString(), LanguageTexts(4928));
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(box->parentWidget(), site.frame.get());
    const size_t requests = real.Requests(Slot);
    EXPECT_TRUE(RealTimers::RunUntil([&] { return real.Requests(Slot) > requests; }, 15))
        << "the line stopped while the box was up";
    EXPECT_TRUE(ShownBox(told)) << "the box did not wait for the operator";
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(RealTimers::RunUntil([&] { return !ShownBox(told); }, 5));
}

}  // namespace
