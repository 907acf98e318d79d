// What the operator sees of the line on a fresh site: the window of a device
// that stops answering, the notice after the communication settings closed the
// line, and a connect of one device that does not answer.
#include <gtest/gtest.h>

#include <QLabel>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QPushButton>

#include <memory>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "ConnectRun.h"
#include "FreshSite.h"
#include "ModalScript.h"
#include "app/GenSetForm.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "engine/WaitForm.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"
#include "families/common/window/DeviceWindowBase.h"
#include "platform/Ini.h"
#include "registry/NetConfig.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

using TestSupport::FreshSite;

namespace {

DeviceWindowBase* WindowOf(int device) {
    if (Devices[device].DeviceWindowOpen == 0 || !Devices[device].DeviceWindow) return nullptr;
    return dynamic_cast<DeviceWindowBase*>(Devices[device].DeviceWindow->Widget());
}

struct LabelView {
    std::string text;
    bool visible;
    bool operator==(const LabelView&) const = default;
};

std::vector<LabelView> PanelView(const DeviceWindowBase& w) {
    std::vector<LabelView> shown;
    for (const QLabel* l : w.LabelsArray) shown.push_back({l->text().toStdString(), l->isVisibleTo(w.SSPanel1)});
    return shown;
}

// The notice is on the panel, inside it, and its text is not cut.
::testing::AssertionResult ShownWhole(const QLabel& notice) {
    if (!notice.isVisibleTo(notice.window())) return ::testing::AssertionFailure() << "hidden";
    const QRect within = notice.parentWidget()->contentsRect();
    if (!within.contains(notice.geometry()))
        return ::testing::AssertionFailure() << "runs past the panel's edge";
    const bool fits = notice.wordWrap() ? notice.heightForWidth(notice.width()) <= notice.height()
                                        : notice.sizeHint().width() <= notice.width();
    if (!fits) return ::testing::AssertionFailure() << "cut: " << notice.text().toStdString();
    return ::testing::AssertionSuccess();
}

std::string Notice(int device) {
    const DeviceWindowBase* w = WindowOf(device);
    if (!w || !w->LostConnectionLabel->isVisibleTo(w)) return {};
    return w->LostConnectionLabel->text().toStdString();
}

}  // namespace

// Each family's window, once its instrument is switched off: the last readings
// stay as they were (no refusal mark, no dashes), the lamps are dark grey on a
// black panel and the no-answer notice is shown (the analyzer's window has none);
// the analyzer's measuring-state line is emptied, as it measures no more.
TEST(OperatorView, ALostDeviceKeepsItsLastReadingsBesideDarkLamps) {
    struct Case {
        const char* family;
        std::vector<int> emptied;  // labels that empty when the device is lost
        bool notice = true;
    };
    const Case cases[] = {{"ph", {}},   {"orp", {}},  {"ec", {}},          {"k671", {}},
                          {"k880", {}}, {"k676", {}}, {"qma", {4}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        FreshSite site({{c.family, 1}});
        ASSERT_TRUE(site.ConnectAll());
        DeviceWindowBase* w = WindowOf(1);
        ASSERT_NE(w, nullptr);
        // Rounds enough for every reading, the status and the settings to be in.
        site.wire.RunSeconds(20);
        ASSERT_EQ(Devices[1].Answering, -1);
        std::vector<LabelView> before = PanelView(*w);
        for (int l : c.emptied) before.at(static_cast<size_t>(l)).text.clear();

        site.Instrument(1).fault = {kvsim::Fault::Silent, -1};
        ASSERT_TRUE(site.wire.RunUntil([] { return Devices[1].Answering == 0; }, 30));
        site.wire.RunSeconds(3);
        EXPECT_EQ(PanelView(*w), before);
        for (const QLabel* lamp : w->SSPanel1->Lamps)
            EXPECT_TRUE(lamp->styleSheet().contains("#404040")) << lamp->objectName().toStdString() << ": "
                                                                 << lamp->styleSheet().toStdString();
        EXPECT_EQ(w->SSPanel1->palette().color(QPalette::Window), QColor(Qt::black));
        if (c.notice) EXPECT_TRUE(ShownWhole(*w->LostConnectionLabel));
        EXPECT_EQ(CommandTable[1][183].Valid, 0) << "no sample is due from the readings kept";
    }
}

// Configuration > Communications opened while the site is polled and left with
// Cancel: the dialog closes the line whichever way it closes, and every window
// says so, whole, with what to do, and not that the settings were changed.
TEST(OperatorView, CommunicationsCancelTellsTheTruthInFull) {
    FreshSite site({{"ph", 1}, {"ec", 2}, {"k671", 3}, {"k880", 4}});
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_TRUE(site.RunUntilPolled({1, 2, 3, 4}, {site.Requests(1), site.Requests(2), site.Requests(3), site.Requests(4)},
                                    12));
    bool seen = false;
    TestSupport::WhenShown<GenSetForm>([](GenSetForm& f) { f.CmdGenSetting[1]->click(); }, &seen);
    ASSERT_TRUE(site.Menu("smnuCommunications"));
    ASSERT_TRUE(seen);
    site.wire.RunSeconds(2);

    const std::string told = LanguageTexts(7666);
    EXPECT_EQ(told.find("changed"), std::string::npos) << told;
    for (int d = 1; d <= 4; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(Notice(d), told);
        EXPECT_TRUE(ShownWhole(*WindowOf(d)->LostConnectionLabel));
    }
    TestSupport::Keep(*WindowOf(1), "line-closed-notice.png");
    // Connected again, the device answers and the notice goes.
    ASSERT_TRUE(site.ConnectOne(1));
    EXPECT_TRUE(site.wire.RunUntil([] { return Devices[1].Answering == -1 && Notice(1).empty(); }, 12));
}

// Device > Connect of a device that does not answer: the operator is told which
// device, no window opens and the Device menu stays usable. Connected first on
// a port where nothing answers, then, the port put right, Connect All takes
// every device of the site.
TEST(OperatorView, AConnectThatGetsNoAnswerNamesTheDevice) {
    FreshSite site({{"ph", 1}, {"orp", 2}});
    site.Instrument(2).fault = {kvsim::Fault::Silent, -1};
    ASSERT_TRUE(site.ConnectOne(2));
    ASSERT_EQ(site.wire.boxes.shown.size(), 1u);
    EXPECT_EQ(site.wire.boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(7674), {2}));
    EXPECT_EQ(Devices[2].DeviceWindowOpen, 0);
    EXPECT_EQ(Devices[2].Connected, 0);
    EXPECT_TRUE(site.frame->mnuDevice->isEnabled());
    site.Instrument(2).fault = {};

    // Configuration > Communications: the port chosen, then OK.
    auto choosePort = [&](int port) {
        bool seen = false;
        TestSupport::WhenShown<GenSetForm>(
            [port](GenSetForm& f) {
                f.ComCmbBox->setCurrentIndex(f.ComCmbBox->findData(port));
                f.CmdGenSetting[0]->click();
            },
            &seen);
        return site.Menu("smnuCommunications") && seen && ComPort == port;
    };
    // A port on which nothing answers.
    const int spare = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(spare, 0);
    const std::unique_ptr<const int, void (*)(const int*)> closeSpare(&spare, [](const int* fd) { close(*fd); });
    ASSERT_EQ(grantpt(spare), 0);
    ASSERT_EQ(unlockpt(spare), 0);
    Platform::WriteProfileString(site.wire.folder.File("kv41700.ini"), "Ports", "4", ptsname(spare));
    ASSERT_TRUE(choosePort(4));
    ASSERT_TRUE(site.ConnectOne(1));
    ASSERT_EQ(site.wire.boxes.shown.size(), 2u);
    EXPECT_EQ(site.wire.boxes.shown[1].prompt, Set671::FormatMessage(LanguageTexts(7674), {1}));
    EXPECT_TRUE(site.frame->mnuDevice->isEnabled());

    // The port put right: Connect All takes both devices at once.
    ASSERT_TRUE(choosePort(3));
    ASSERT_TRUE(site.ConnectAll());
    for (int d : {1, 2}) EXPECT_NE(Devices[d].DeviceWindowOpen, 0) << "device " << d;
    EXPECT_TRUE(site.RunUntilPolled({1, 2}, {site.Requests(1), site.Requests(2)}, 12));
    EXPECT_EQ(site.wire.boxes.shown.size(), 2u);
}

// Device > Connect of a device whose window is open but which has stopped
// answering: the operator is told which device, its window with the readings
// from before the silence closes with it and nothing is asked of it any more.
// Switched on, the next Connect opens its window and polls it, and Disconnect
// then takes it off the line.
TEST(OperatorView, AConnectOfADeviceThatStoppedAnsweringClosesItAndTheNextConnectPollsIt) {
    FreshSite site({{"ph", 1}, {"orp", 2}});
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_TRUE(site.RunUntilPolled({1, 2}, {site.Requests(1), site.Requests(2)}, 12));
    site.Instrument(2).fault = {kvsim::Fault::Silent, -1};
    ASSERT_TRUE(site.wire.RunUntil([] { return Devices[2].Answering == 0; }, 30));

    const size_t told = site.wire.boxes.shown.size();
    ASSERT_TRUE(site.ConnectOne(2));
    ASSERT_EQ(site.wire.boxes.shown.size(), told + 1);
    EXPECT_EQ(site.wire.boxes.shown.back().prompt, Set671::FormatMessage(LanguageTexts(7674), {2}));
    EXPECT_EQ(Devices[2].DeviceWindowOpen, 0) << "a window with old readings stays open";
    EXPECT_EQ(Devices[2].Connected, 0);
    const size_t mark = site.Requests(2);
    EXPECT_TRUE(site.RunUntilPolled({1}, {site.Requests(1)}, 11));
    EXPECT_TRUE(site.RunUntilPolled({1}, {site.Requests(1)}, 11));
    EXPECT_EQ(site.Requests(2), mark) << "still asked after it was given up";

    site.Instrument(2).fault = {};
    ASSERT_TRUE(site.ConnectOne(2));
    ASSERT_NE(Devices[2].DeviceWindowOpen, 0);
    EXPECT_TRUE(site.RunUntilPolled({2}, {site.Requests(2)}, 12)) << "identified again but never polled";
    EXPECT_EQ(site.wire.boxes.shown.size(), told + 1);

    // Disconnect, the close question answered Yes.
    site.wire.boxes.Answer(Platform::IdYes);
    ASSERT_TRUE(site.SelectDevice(2) && site.Menu("smnuDisconnect"));
    EXPECT_EQ(Devices[2].Connected, 0);
    EXPECT_EQ(Devices[2].DeviceWindowOpen, 0);
}

// A double click on a device row connects it with the mouse as the operator
// uses it (press, release, double click, release); once the identification
// wait is over, answered or not, the Device menu is usable without another
// click on the tree: it stayed greyed after every double-click connect.
TEST(OperatorView, TheDeviceMenuIsUsableAfterADoubleClickConnect) {
    FreshSite site({{"ph", 1}, {"orp", 2}});
    site.Instrument(2).fault = {kvsim::Fault::Silent, -1};
    struct Case {
        int device;
        bool answers;
    } cases[] = {{1, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        QTreeWidget* tree = site.net->Tree();
        QTreeWidgetItem* item = nullptr;
        for (int r = 0; r < site.net->OutlineDevicesTree->ListCount() && !item; ++r)
            if (Global::NetTreeQuery(KindOfRow, r) == static_cast<int16_t>(TreeNodeKind::Device) &&
                Global::NetTreeQuery(DeviceOfRow, r) == c.device) {
                site.net->OutlineDevicesTree->SetListIndex(r);
                item = tree->currentItem();
            }
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QWidget* viewport = tree->viewport();
        const auto mouse = [&](QEvent::Type type) {
            QMouseEvent e(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &e);
        };
        mouse(QEvent::MouseButtonPress);
        mouse(QEvent::MouseButtonRelease);
        // The last release comes while the connect that the double click
        // started waits for the identification, as the window system delivers it.
        bool released = false;
        site.wire.onTick = [&] {
            if (released || !WaitForm::Current()) return;
            released = true;
            mouse(QEvent::MouseButtonRelease);
        };
        mouse(QEvent::MouseButtonDblClick);
        ASSERT_TRUE(TestSupport::AwaitConnect());
        site.wire.onTick = nullptr;
        ASSERT_TRUE(released) << "no wait for the identification";
        ASSERT_TRUE(site.wire.RunUntil([&] { return !WaitForm::Current(); }, 30)) << "the wait never ended";
        QApplication::processEvents();
        EXPECT_EQ(Devices[c.device].DeviceWindowOpen != 0, c.answers);
        EXPECT_TRUE(site.frame->mnuDevice->isEnabled());
    }
}
