// The double-click hint under a device window's display stands on one window
// alone, the active one, in the words of its view: after Connect All, a click,
// View Device Log, Window > Tile and Window > Cascade, and on a lone window.
// Tile and Cascade showed it on every window they made compact, a window made
// compact kept the enlarged view's words, and the window already active when
// it opened showed none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <string>

#include "ConnectRun.h"
#include "FreshSite.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "app/NetForm.h"
#include "families/common/window/DeviceWindowBase.h"
#include "logs/DeviceLogFiles.h"
#include "registry/DeviceRecord.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"

namespace {

using TestSupport::FreshSite;

const std::string EnlargeHint = "Double-click here to enlarge the window";
const std::string LogHint = "Double-click here to show or hide the log";

class OneEnlargeHint : public ::testing::Test {
protected:
    // Connect All on a site of `devices` logging basic pH controllers (their
    // windows open compact; three with their logs shown do not fit the area).
    void Start(int devices) {
        Site(devices);
        ASSERT_TRUE(site->ConnectAll());
        for (int d = 1; d <= devices; ++d) TakeWindow(d);
    }
    // The site, nothing connected yet.
    void Site(int devices) {
        std::vector<TestSupport::SiteInstrument> instruments;
        for (int d = 1; d <= devices; ++d) instruments.push_back({"ph", d});
        site = std::make_unique<FreshSite>(instruments);
        Global::SetLogTemplateName();  // as the start-up does
        for (int d = 1; d <= devices; ++d) Devices[d].LogRequest = -1;
        site->frame->resize(1024, 700);
    }
    void TakeWindow(int d) {
        window[d] = dynamic_cast<DeviceWindowBase*>(Devices[d].DeviceWindow.get());
        ASSERT_NE(window[d], nullptr) << d;
        QApplication::processEvents();
    }

    // The device of the area's active window (0: none is a device's).
    int Active() {
        QMdiSubWindow* sub = site->frame->mdiArea->currentSubWindow();
        for (auto& [d, w] : window)
            if (w->parentWidget() == sub) return d;
        return 0;
    }
    // The windows that show the hint, with its words.
    std::map<int, std::string> Hinted() {
        std::map<int, std::string> shown;
        for (auto& [d, w] : window)
            if (w->DblClickLabel->isVisibleTo(w)) shown[d] = w->DblClickLabel->text().toStdString();
        return shown;
    }
    // The active window alone shows the hint, with the words of its view.
    void ExpectOneHintOn(int device) {
        ASSERT_NE(device, 0);
        EXPECT_EQ(Active(), device) << "not the active window";
        const std::string words = window[device]->Width() >= 9500 ? LogHint : EnlargeHint;
        EXPECT_EQ(Hinted(), (std::map<int, std::string>{{device, words}}));
    }
    // Device > View Device Log for a device selected in the network window.
    bool ViewLog(int d) {
        site->net->OutlineDevicesTree->SetListIndex(Global::NetTreeQuery(RowOfDevice, d));
        const bool done = site->Menu("smnuDeviceLog");
        QApplication::processEvents();
        return done;
    }
    // The device's row clicked in the network window, as the operator
    // chooses a device: the row selected, the tree given the focus.
    void ClickDeviceRow(int device) {
        QTreeWidget* tree = site->net->Tree();
        QTreeWidgetItem* item = nullptr;
        for (int r = 0; r < site->net->OutlineDevicesTree->ListCount() && !item; ++r)
            if (Global::NetTreeQuery(KindOfRow, r) == static_cast<int16_t>(TreeNodeKind::Device) &&
                Global::NetTreeQuery(DeviceOfRow, r) == device)
                item = site->net->OutlineDevicesTree->Item(r);
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        TestSupport::UserClick(tree->viewport(), tree->visualItemRect(item).center());
        QApplication::processEvents();
        ASSERT_EQ(Global::NetTreeQuery(DeviceOfRow, site->net->OutlineDevicesTree->ListIndex()), device)
            << "the click did not select the device's row";
    }
    // The device that opened last at Connect All.
    int LastOpened() {
        int last = 0;
        for (auto& [d, w] : window)
            if (last == 0 || w->IndexLoad > window[last]->IndexLoad) last = d;
        return last;
    }

    std::unique_ptr<FreshSite> site;
    std::map<int, DeviceWindowBase*> window;
};

TEST_F(OneEnlargeHint, OnTheActiveWindowAloneWhateverArrangesThem) {
    Start(3);
    const int last = LastOpened();
    {
        SCOPED_TRACE("after Connect All");
        ExpectOneHintOn(last);
    }
    const int clicked = last == 1 ? 2 : 1;
    struct Step {
        const char* what;
        std::function<void()> act;
        int active;  // the device whose window is active afterwards
    } steps[] = {
        {"a click on another window's display",
         [&] { TestSupport::UserClick(window[clicked]->SSPanel1, QPoint(3, 3)); }, clicked},
        {"View Device Log of the active window", [&] { ASSERT_TRUE(ViewLog(clicked)); }, clicked},
        {"View Device Log of another window, which comes to the front", [&] { ASSERT_TRUE(ViewLog(last)); }, last},
        {"Tile, every window enlarged and made compact to fit",
         [&] {
             for (auto& [d, w] : window)
                 if (w->Width() < 9500) ASSERT_TRUE(ViewLog(d));
             TestSupport::UserClick(window[clicked]->SSPanel1, QPoint(3, 3));
             ASSERT_TRUE(site->Menu("smnuTile"));
             QApplication::processEvents();
             for (auto& [d, w] : window) EXPECT_LT(w->Width(), 9500) << d << " not made compact";
         },
         clicked},
        {"Cascade, the active window enlarged",
         [&] {
             if (window[clicked]->Width() < 9500) ASSERT_TRUE(ViewLog(clicked));
             ASSERT_GE(window[clicked]->Width(), 9500);
             ASSERT_TRUE(site->Menu("smnuCascade"));
             QApplication::processEvents();
         },
         clicked},
        {"the last opened activated again",
         [&] { site->frame->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window[last]->parentWidget())); },
         last},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ExpectOneHintOn(step.active);
    }
}

// A device clicked in the network window, then Device > View Device Log: the
// window enlarged comes to the front of the others as the active one, with the
// hint in the words of its view; asked again, it is made compact and stays in
// front with the other words.
TEST_F(OneEnlargeHint, ViewDeviceLogAfterAClickInTheTreeBringsTheWindowForward) {
    Start(3);
    const int last = LastOpened();
    const int chosen = last == 1 ? 2 : 1;
    ClickDeviceRow(chosen);
    ASSERT_NE(Active(), chosen);

    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(window[chosen]->parentWidget());
    ASSERT_NE(sub, nullptr);
    for (const auto& [words, wide] : {std::pair{LogHint, true}, std::pair{EnlargeHint, false}}) {
        SCOPED_TRACE(words);
        ASSERT_TRUE(site->Menu("smnuDeviceLog"));
        QApplication::processEvents();
        EXPECT_EQ(window[chosen]->Width() >= 9500, wide);
        EXPECT_EQ(site->frame->mdiArea->subWindowList(QMdiArea::StackingOrder).back(), sub)
            << "the window stays behind the others";
        ExpectOneHintOn(chosen);
        EXPECT_EQ(Hinted()[chosen], words);
    }
}

// Devices connected one at a time, each clicked in the network window, then
// Device > Connect or a double click on its row ("Save the device log as"
// answered, as they log): each window opens compact as the active one, with
// the hint, and the window opened before it loses the hint. The wait for the
// device's answer took the activation, and the desktop gave it to another
// window: the main window takes it back as the device's window opens.
TEST_F(OneEnlargeHint, ADeviceConnectedAloneOpensAsTheActiveWindowWithTheHint) {
    struct Way {
        const char* what;
        std::function<bool(FreshSite&)> connect;
    };
    const Way ways[] = {
        {"Device > Connect", [](FreshSite& s) { return s.Menu("smnuConnect"); }},
        {"a double click in the network window",
         [](FreshSite& s) {
             s.net->OutlineDevicesTree_DblClick(s.net->OutlineDevicesTree->ListIndex());
             TestSupport::AwaitConnect();
             return true;
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        window.clear();
        Site(2);
        ASSERT_TRUE(TestSupport::ShowActive(*site->frame));
        TestSupport::ScriptedCommonDialogs dialogs;
        for (int d = 1; d <= 2; ++d) {
            SCOPED_TRACE(d);
            dialogs.saveAnswers.push_back(Global::DefaultLogFileName(static_cast<int16_t>(d)));
            ClickDeviceRow(d);
            QWidget elsewhere;
            ASSERT_TRUE(TestSupport::ShowActive(elsewhere));
            ASSERT_TRUE(way.connect(*site));
            ASSERT_NE(Devices[d].DeviceWindowOpen, 0) << "not connected";
            TakeWindow(d);
            EXPECT_TRUE(site->frame->isActiveWindow()) << "the main window is not the active one";
            EXPECT_LT(window[d]->Width(), 9500) << "not compact";
            ExpectOneHintOn(d);
        }
        site.reset();
    }
}

TEST_F(OneEnlargeHint, ALoneWindowShowsItFromTheStart) {
    Start(1);
    ExpectOneHintOn(1);
    ASSERT_TRUE(ViewLog(1));
    ExpectOneHintOn(1);
    EXPECT_EQ(Hinted().at(1), LogHint);
}

}  // namespace
