// How two windows of a KV 676 controller met on a fresh site present
// themselves: the special options stand over the main window (halfway down
// and across its size, not centred on the screen), and a settings report that
// cannot be built is told in a plain box without an icon.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScreen>

#include <string>

#include "FreshSite.h"
#include "ModalScript.h"
#include "PlantTree.h"
#include "engine/EngineState.h"
#include "families/k676/ExtraOptions676Form.h"
#include "families/k676/SetPH676Form.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registry/OutlineTree.h"
#include "sim/KV676Instrument.h"

namespace {

using TestSupport::FreshSite;

constexpr int Slot = 1;

class K676DialogManners : public ::testing::Test {
protected:
    void SetUp() override {
        static_cast<kvsim::KV676Instrument&>(site.Instrument(Slot)).wordB = 0x0800u;  // remote editing allowed
        ASSERT_TRUE(site.ConnectAll());
        ASSERT_TRUE(site.wire.RunUntil([] { return Devices[Slot].DeviceWindowOpen != 0 && Devices[Slot].Answering != 0; }, 30));
        OutlineTree& tree = *site.net->OutlineDevicesTree;
        tree.SetListIndex(TestSupport::PlantTree::RowOf(tree, TreeNodeKind::Device, Slot));
    }
    FreshSite site{{{"k676", 1}}};
};

TEST_F(K676DialogManners, SpecialOptionsStandOverTheMainWindow) {
    // A main window away from the screen's corner, smaller than the screen.
    site.frame->setGeometry(150, 80, 700, 520);
    QPoint at;
    QSize size;
    bool shown = false;
    TestSupport::WhenShown<Special676Form>(
        [&](Special676Form& dlg) {
            at = dlg.pos();
            size = dlg.size();
            dlg.close();
        },
        &shown);
    ASSERT_TRUE(site.Menu("smnuSpecialOptions"));
    ASSERT_TRUE(shown);
    // Halfway down and across the main window's size, from the screen's
    // origin (the main window's place does not count); to a pixel, as the
    // halves are taken in twips.
    const QPoint origin = site.frame->screen()->geometry().topLeft();
    const QPoint expected = origin + QPoint((site.frame->width() - size.width()) / 2, (site.frame->height() - size.height()) / 2);
    EXPECT_NEAR(at.x(), expected.x(), 1) << "the dialog at " << at.x() << "," << at.y();
    EXPECT_NEAR(at.y(), expected.y(), 1) << "the dialog at " << at.x() << "," << at.y();
}

TEST_F(K676DialogManners, AReportThatCannotBeBuiltIsToldWithoutAnIcon) {
    bool shown = false;
    TestSupport::WhenShown<SetPH676Form>(
        [&](SetPH676Form& dlg) {
            ASSERT_TRUE(site.wire.RunUntil([&] { return dlg.settingsShown; }, 60));
            // The controller ID, printed as a number, holds none.
            CommandTable[Slot][61].Value = Variant(std::string("abc"));
            site.wire.boxes.shown.clear();
            dlg.CmdInstrumentID[2]->click();  // Print
            dlg.close();
        },
        &shown);
    ASSERT_TRUE(site.Menu("smnuSettings"));
    ASSERT_TRUE(shown);
    ASSERT_EQ(site.wire.boxes.shown.size(), 1u);
    const TestSupport::ShownMessage& told = site.wire.boxes.shown[0];
    EXPECT_EQ(told.prompt.rfind("PutPHSettings - Error code: 13\r\n", 0), 0u) << told.prompt;
    EXPECT_EQ(told.style, Platform::MbOkOnly) << "no icon, the OK button alone";
}

}  // namespace
