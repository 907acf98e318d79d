// The KV 880 settings editor after a Set, as the operator meets it: a fresh
// site, Connect All, the controller logging a sample every 10 s, Device >
// Instrument Settings, one setting changed and Set, the controller then
// answering slowly (as over a remote link). The editor reads every setting
// back while the samples' readings go out between those reads; it says the
// settings are up to date, and gives Set back, only once the last of them is
// in.
#include <gtest/gtest.h>

#include <QPushButton>

#include <algorithm>
#include <optional>

#include "BasicDevices.h"
#include "EditorReport.h"
#include "EntryEditorDriver.h"
#include "FreshSite.h"
#include "ModalScript.h"
#include "PlantTree.h"
#include "engine/EngineState.h"
#include "families/k880/SetKV880Form.h"
#include "logs/DeviceLogFiles.h"
#include "registry/OutlineTree.h"
#include "services/LanguageTexts.h"
#include "sim/KV880Instrument.h"

namespace {

using TestSupport::FreshSite;

TEST(K880ReadBack, UpToDateOnlyOnceTheReadBackIsDone) {
    constexpr int Slot = 1;
    FreshSite site({{"k880", 5}});
    auto& inst = static_cast<kvsim::KV880Instrument&>(site.Instrument(Slot));
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_TRUE(site.LogEvery(Slot, 10, Global::DefaultLogFileName(Slot)));

    const std::string upToDate = "   " + LanguageTexts(1702), reading = "   " + LanguageTexts(1700);
    const auto gets = [&] {
        return std::count_if(inst.requests.begin(), inst.requests.end(),
                             [](const std::string& r) { return TestSupport::RequestCommand(r).rfind("GET", 0) == 0; });
    };
    bool firstRead = false, told = false, readingShown = false;
    long readBack = 0;
    size_t rowsBefore = 0, rowsAfter = 0;
    std::optional<long> getsWhenUpToDate, getsWhenSetBack;
    bool shown = false;
    TestSupport::WhenShown<SetKV880Form>(
        [&](SetKV880Form& f) {
            const auto status = [&] { return f.StatusBarSSPanel->text().toStdString(); };
            firstRead = site.wire.RunUntil(
                [&] { return f.CmdInstrumentID[0]->isEnabled() && status() == upToDate; }, 180);
            if (!firstRead) {
                f.close();
                return;
            }
            TestSupport::TypeInto(f, 52, "12");
            const auto before = gets();
            rowsBefore = TestSupport::SheetRows(Slot, 2).size();
            bool left = false;
            site.wire.onTick = [&] {
                const std::string now = status();
                if (now.rfind(reading, 0) == 0) readingShown = true;
                if (now != upToDate) left = true;
                if (left && !getsWhenUpToDate && now == upToDate) getsWhenUpToDate = gets() - before;
                if (!getsWhenSetBack && f.CmdInstrumentID[0]->isEnabled()) getsWhenSetBack = gets() - before;
            };
            // Every answer 600 ms late: a sample's readings are on the line
            // when the window's status is next drawn.
            inst.fault = {kvsim::Fault::Late, -1, 600};
            f.CmdInstrumentID[0]->click();
            told = site.wire.RunUntil([&] { return getsWhenUpToDate.has_value(); }, 300);
            // Whatever was still to be read comes meanwhile.
            site.wire.RunSeconds(30);
            site.wire.onTick = nullptr;
            inst.fault = {};
            readBack = gets() - before;
            rowsAfter = TestSupport::SheetRows(Slot, 2).size();
            f.close();
        },
        &shown);
    OutlineTree& tree = *site.net->OutlineDevicesTree;
    tree.SetListIndex(TestSupport::PlantTree::RowOf(tree, TreeNodeKind::Device, Slot));
    ASSERT_TRUE(site.Menu("smnuSettings"));
    ASSERT_TRUE(shown) << "no settings editor";
    ASSERT_TRUE(firstRead) << "the first read did not end";
    ASSERT_TRUE(told) << "never up to date after the Set";
    EXPECT_EQ(inst.Value("G06"), 12);
    EXPECT_GT(readBack, 50) << "every setting is read back";
    EXPECT_GT(rowsAfter, rowsBefore) << "no sample was logged while the settings were read back";
    EXPECT_TRUE(readingShown);
    EXPECT_EQ(*getsWhenUpToDate, readBack) << "up to date with " << readBack - *getsWhenUpToDate << " of "
                                           << readBack << " read-back requests still to come";
    ASSERT_TRUE(getsWhenSetBack.has_value());
    EXPECT_EQ(*getsWhenSetBack, readBack) << "Set given back before the read-back was done";
}

}  // namespace
