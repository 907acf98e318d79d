// What a new user sees in the first hour, read off the windows: captions shown
// whole, the log grid's captions in view however far its samples scroll, and
// Window > Tile keeping the device windows whole. Pictures of each are kept
// with the run's screenshots.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <map>

#include "DialogFixture.h"
#include "FreshSite.h"
#include "ModalScript.h"
#include "WindowChecks.h"
#include "app/NetworkSettingForm.h"
#include "app/NetForm.h"
#include "families/common/window/DeviceWindowBase.h"
#include "platform/Twips.h"
#include "logs/DeviceLogFiles.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"

namespace {

using TestSupport::FreshSite;

// A control's caption shown whole: its text needs no more room than it has.
bool Whole(const QWidget* w) { return w->sizeHint().width() <= w->width(); }

using NetworkSettingsLooks = DialogTest;

// The three check boxes of a device's row: each caption whole, at the type
// size of its neighbours ("Automatic logging" was cut to "Automatic loggin").
TEST_F(NetworkSettingsLooks, TheCheckBoxesOfADeviceShowTheirCaptionsWhole) {
    AddLocations({"Plant"});
    NetworkSettingForm form;
    form.show();
    QApplication::processEvents();
    TestSupport::Keep(form, "network-settings.png");
    for (QCheckBox* box : {form.ConfigCheck, form.EnabledCheck, form.AutoLogCheck}) {
        SCOPED_TRACE(box->text().toStdString());
        EXPECT_TRUE(Whole(box));
        EXPECT_EQ(box->font().pointSizeF(), form.ConfigCheck->font().pointSizeF());
        EXPECT_LE(box->geometry().right(), form.rect().right());
    }
    EXPECT_EQ(form.AutoLogCheck->text().toStdString(), "Automatic logging");
}

// Three logging basic pH controllers in a 1024 x 700 main window.
class DeviceWindowLooks : public ::testing::Test {
protected:
    void SetUp() override {
        Global::SetLogTemplateName();  // as the start-up does
        for (int d = 1; d <= 3; ++d) Devices[d].LogRequest = -1;
        site.frame->resize(1024, 700);
        ASSERT_TRUE(site.ConnectAll());
        for (int d = 1; d <= 3; ++d) {
            window[d] = dynamic_cast<DeviceWindowBase*>(Devices[d].DeviceWindow.get());
            ASSERT_NE(window[d], nullptr);
        }
    }
    FreshSite site{{{"ph", 1}, {"ph", 2}, {"ph", 3}}};
    std::map<int, DeviceWindowBase*> window;
};

// The hint under the display, the log's record count and the log grid's
// captions, in both views: the count ended in a stray "s", the hint was cut
// ("Double-click here to enlarg"), and the captions scrolled away with the rows.
TEST_F(DeviceWindowLooks, HintsCountAndLogCaptionsShowWholeAndStayInView) {
    DeviceWindowBase& w = *window[1];
    ASSERT_TRUE(site.wire.RunUntil([&] { return w.LogGrid().Rows() >= 2 + 12; }, 600)) << "no twelve samples logged";
    // The window clicked, the active one: it alone shows the hint.
    TestSupport::UserClick(w.SSPanel1, QPoint(3, 3));
    // The view changes for the device selected in the network window.
    site.net->OutlineDevicesTree->SetListIndex(Global::NetTreeQuery(RowOfDevice, 1));
    if (w.Width() < 9500) w.ChangeFormSize();  // the full view, with the log
    QApplication::processEvents();
    Global::UpdateDblClickLabel(1);
    QApplication::processEvents();
    TestSupport::Keep(w, "device-window-log.png");

    // With its log shown the window stays within a 1024 x 700 main window.
    auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_LE(sub->geometry().bottom(), site.frame->mdiArea->viewport()->height())
        << "window " << sub->geometry().top() << ".." << sub->geometry().bottom();

    ASSERT_TRUE(w.DblClickLabel->isVisibleTo(&w));
    EXPECT_EQ(w.DblClickLabel->text().toStdString(), "Double-click here to show or hide the log");
    EXPECT_TRUE(Whole(w.DblClickLabel));
    QLabel* count = w.RecordsCountLabel();
    EXPECT_EQ(count->text().toStdString(), std::to_string(w.LogGrid().Rows() - 2) + " records");
    EXPECT_TRUE(Whole(count));
    EXPECT_LE(count->geometry().right(), w.rect().right());

    QTableWidget* table = w.LogGrid().Widget();
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    QApplication::processEvents();
    ASSERT_GT(table->rowAt(0), 2) << "the samples did not scroll";
    ASSERT_TRUE(table->horizontalHeader()->isVisibleTo(&w)) << "the captions scrolled away";
    for (int c = 0; c < table->columnCount(); ++c)
        EXPECT_EQ(table->horizontalHeaderItem(c)->text().toStdString(), w.LogGrid().TextMatrix(0, c));
    EXPECT_EQ(table->horizontalHeaderItem(2)->text().toStdString().rfind("pH", 0), 0u);

    // The compact view, reached by a double click on the hint itself: its own
    // hint, whole.
    const int wide = w.Width();
    TestSupport::DoubleClick(w.DblClickLabel);
    ASSERT_LT(w.Width(), wide) << "the hint's double click did not make the window compact";
    Global::UpdateDblClickLabel(1);
    QApplication::processEvents();
    TestSupport::Keep(w, "device-window-compact.png");
    EXPECT_EQ(w.DblClickLabel->text().toStdString(), "Double-click here to enlarge the window");
    EXPECT_TRUE(Whole(w.DblClickLabel));
    EXPECT_LE(w.DblClickLabel->geometry().right(), w.rect().right());
}

// The windows open compact at Connect All, each with its log: the active one
// (the last opened, or the one clicked) shows the hint "Double-click here to
// enlarge the window" under its display, whole, and the others none. The hint
// showed on every window or on none, by whether the main window was activated.
TEST_F(DeviceWindowLooks, TheActiveWindowOpenedCompactAtConnectAllShowsTheEnlargeHint) {
    // The desktop gives the main window its activation back once Connect All's wait has closed.
    ASSERT_TRUE(TestSupport::ShowActive(*site.frame));
    const auto hinted = [&] {
        std::vector<int> shown;
        for (auto& [d, w] : window)
            if (w->DblClickLabel->isVisibleTo(w)) shown.push_back(d);
        return shown;
    };
    QMdiSubWindow* active = site.frame->mdiArea->activeSubWindow();
    ASSERT_NE(active, nullptr);
    int first = 0;
    for (auto& [d, w] : window)
        if (w->parentWidget() == active) first = d;
    ASSERT_NE(first, 0) << "no device window is the active one";
    const int other = first == 1 ? 2 : 1;
    for (int d : {first, other}) {
        SCOPED_TRACE(d);
        if (d == other) TestSupport::UserClick(window[d]->SSPanel1, QPoint(3, 3));
        EXPECT_EQ(hinted(), std::vector<int>{d});
        DeviceWindowBase& w = *window[d];
        EXPECT_LT(w.Width(), 9500) << "not compact";
        EXPECT_EQ(w.DblClickLabel->text().toStdString(), "Double-click here to enlarge the window");
        EXPECT_TRUE(Whole(w.DblClickLabel));
        EXPECT_LE(w.DblClickLabel->geometry().right(), w.rect().right());
    }
}

// Window > Tile lays the device windows side by side at their own size: the
// area's own tiling shrank them and cut their keypads.
TEST_F(DeviceWindowLooks, TileKeepsEveryDeviceWindowWhole) {
    std::map<int, QSize> sizes;
    for (auto& [d, w] : window) sizes[d] = w->size();
    ASSERT_TRUE(site.Menu("smnuTile"));
    QApplication::processEvents();
    TestSupport::Keep(*site.frame, "tiled-device-windows.png");
    std::vector<QRect> placed;
    for (auto& [d, w] : window) {
        SCOPED_TRACE(d);
        EXPECT_EQ(w->size(), sizes[d]) << "made smaller or larger";
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(sub, nullptr);
        for (const QRect& other : placed) EXPECT_FALSE(sub->geometry().intersects(other)) << "windows overlap";
        placed.push_back(sub->geometry());
    }
}

// The sub-windows of the three device windows, and whether each lies whole in
// the area right of the network window, apart from the others.
class TiledLooks : public DeviceWindowLooks {
protected:
    QMdiSubWindow* Sub(int d) { return qobject_cast<QMdiSubWindow*>(window[d]->parentWidget()); }
    QRect Area() {
        QWidget* net = site.net->parentWidget();
        const QRect viewport = site.frame->mdiArea->viewport()->rect();
        return QRect(QPoint(net->isVisible() ? net->geometry().right() + 1 : 0, 0), viewport.bottomRight());
    }
    void ExpectEveryWindowWholeInTheArea() {
        std::vector<QRect> placed;
        for (int d = 1; d <= 3; ++d) {
            SCOPED_TRACE(d);
            QMdiSubWindow* sub = Sub(d);
            ASSERT_NE(sub, nullptr);
            EXPECT_TRUE(sub->isVisible());
            EXPECT_FALSE(sub->isMaximized());
            EXPECT_TRUE(Area().contains(sub->geometry()))
                << "window at " << sub->x() << "," << sub->y() << " " << sub->width() << "x" << sub->height();
            for (const QRect& other : placed) EXPECT_FALSE(sub->geometry().intersects(other)) << "windows overlap";
            placed.push_back(sub->geometry());
        }
    }
    // Device > View Device Log for a device, selected in the network window.
    bool ViewLog(int d) {
        site.net->OutlineDevicesTree->SetListIndex(Global::NetTreeQuery(RowOfDevice, d));
        return site.Menu("smnuDeviceLog");
    }
};

// Window > Tile puts every window whole beside the network window, using the
// width: one enlarged window and two compact ones went into one column, the
// third cut at the bottom, the right half empty. Windows that cannot all fit at
// their size are made compact.
TEST_F(TiledLooks, TileFitsEveryWindowUsingTheWidth) {
    struct Case {
        const char* what;
        std::vector<int> enlarged;
        bool keepSizes;
    } cases[] = {
        {"the second enlarged", {2}, true},
        {"the first and third enlarged, too tall for two rows", {1, 3}, false},
        {"all three enlarged", {1, 2, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int d = 1; d <= 3; ++d) {
            const bool enlarge = std::find(c.enlarged.begin(), c.enlarged.end(), d) != c.enlarged.end();
            if ((window[d]->Width() >= 9500) != enlarge) ASSERT_TRUE(ViewLog(d));
            ASSERT_EQ(window[d]->Width() >= 9500, enlarge);
        }
        QApplication::processEvents();
        std::map<int, QSize> sizes;
        for (int d = 1; d <= 3; ++d) sizes[d] = Sub(d)->size();
        ASSERT_TRUE(site.Menu("smnuTile"));
        QApplication::processEvents();
        TestSupport::Keep(*site.frame, "tiled-windows.png");
        ExpectEveryWindowWholeInTheArea();
        for (int d = 1; d <= 3; ++d)
            if (c.keepSizes) EXPECT_EQ(Sub(d)->size(), sizes[d]) << d;
            else EXPECT_LT(window[d]->Width(), 9500) << d << " made compact to fit";
    }
}

// A device window maximised, then View Device Log for another device from the
// network window: the network window filled the area without a frame and
// Tile, Cascade and Entire Network could not bring the device windows back.
// Each of them now does, and the network window keeps its edge.
TEST_F(TiledLooks, AfterAMaximisedWindowEveryArrangeCommandShowsAllWindows) {
    for (const char* command : {"smnuTile", "smnuCascade", "smnuEntireNet"}) {
        SCOPED_TRACE(command);
        Sub(1)->showMaximized();
        QApplication::processEvents();
        ASSERT_TRUE(ViewLog(2));
        QApplication::processEvents();
        QMdiSubWindow* net = qobject_cast<QMdiSubWindow*>(site.net->parentWidget());
        ASSERT_NE(net, nullptr);
        EXPECT_FALSE(net->isMaximized()) << "the network window keeps its edge";
        // The window View Device Log brings to the front takes the maximised
        // place, as any window activated over a maximised one does.
        ASSERT_TRUE(Sub(2)->isMaximized());
        EXPECT_EQ(site.frame->mdiArea->currentSubWindow(), Sub(2));
        ASSERT_TRUE(site.Menu(command));
        if (std::string(command) == "smnuEntireNet") {
            // Hidden: the device windows at their own sizes too.
            QApplication::processEvents();
            EXPECT_FALSE(net->isVisible());
            for (int d = 1; d <= 3; ++d) EXPECT_FALSE(Sub(d)->isMaximized()) << d << " with the network window hidden";
            ASSERT_TRUE(site.Menu(command));  // shown again
        }
        QApplication::processEvents();
        EXPECT_TRUE(net->isVisible());
        EXPECT_FALSE(net->isMaximized());
        EXPECT_EQ(net->geometry().left(), 0);
        EXPECT_EQ(net->width(), Platform::TwipsToPixels(NetForm::WidthTwips));
        for (int d = 1; d <= 3; ++d) {
            EXPECT_FALSE(Sub(d)->isMaximized()) << d;
            EXPECT_TRUE(Sub(d)->isVisible()) << d;
        }
        if (std::string(command) == "smnuTile") ExpectEveryWindowWholeInTheArea();
        if (window[2]->Width() >= 9500) ASSERT_TRUE(ViewLog(2));  // back to compact for the next command
    }
}

}  // namespace
