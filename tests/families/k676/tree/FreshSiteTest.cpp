// Two KV 676 controllers met for the first time: a site provisioned with
// nothing known, Connect All, the controllers answering as they do on the line
// (their own identification layout, "°" as the one byte B0h). Both are
// identified, their probes read and shown with units, the editor fills, a list
// setting whose option ends another keeps its value through the file and the
// report, and a probe pulled stops the readings until the new one is read.
#include <QComboBox>
#include <QLabel>

#include "FreshSite.h"
#include "K676TreeFixture.h"
#include "PlantTree.h"
#include "SimRequests.h"
#include "families/k676/SetPH676Form.h"
#include "families/k676/SettingsFile676.h"
#include "families/k676/SettingsReport676.h"
#include "families/k676/SettingsWorkTable676.h"
#include "logs/SettingsLines.h"

namespace {

using K676Tree::WhenShown;
using TestSupport::FreshSite;
using TestSupport::Requests;

bool AskedFor(const kvsim::Instrument& kv, const std::string& request, size_t from) {
    const auto log = Requests(kv, from);
    return std::find(log.begin(), log.end(), request) != log.end();
}

// A label of the device window shows the text.
bool WindowShows(int device, const std::string& text) {
    const auto* window = dynamic_cast<QWidget*>(Devices[device].DeviceWindow.get());
    if (!window) return false;
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisibleTo(window) && l->text().toStdString().find(text) != std::string::npos) return true;
    return false;
}

TEST(K676FreshSite, TwoVariantsConnectedFromNothingKnown) {
    FreshSite site({{"k676", 1}, {"k676-0320", 2}});
    auto& ph = static_cast<kvsim::KV676Instrument&>(site.Instrument(1));
    auto& ec = static_cast<kvsim::KV676Instrument&>(site.Instrument(2));
    ph.wordB = ec.wordB = 0x0800u;  // remote editing allowed
    ph.Put("G20", "+0****15m");
    ASSERT_EQ(ph.identification, "KV676054012");

    ASSERT_TRUE(site.ConnectAll());
    struct Expected { int slot; const char* variant; };
    for (const Expected& x : {Expected{1, "0540"}, Expected{2, "0320"}}) {
        SCOPED_TRACE(x.variant);
        EXPECT_TRUE(site.wire.boxes.shown.empty()) << site.wire.boxes.shown.front().prompt;
        EXPECT_EQ(Devices[x.slot].DeviceType, "KV676");
        EXPECT_EQ(Devices[x.slot].DeviceModel, x.variant);
        EXPECT_EQ(Devices[x.slot].IdentState, 1);
        ASSERT_NE(Devices[x.slot].DeviceWindowOpen, 0);
        ASSERT_TRUE(site.wire.RunUntil([&] { return pH676Code::State(x.slot).probeParamsLoaded; }, 60))
            << "G26 " << CommandTable[x.slot][58].Value.ToText() << " valid " << CommandTable[x.slot][58].Valid;
        EXPECT_EQ(CommandTable[x.slot][58].Value.ToText(), "0") << "°C, read from its one byte";
        ASSERT_TRUE(site.wire.RunUntil([&] { return WindowShows(x.slot, "\u00B0C"); }, 10)) << "the unit shown";
    }

    // The editor of the first fills; G20 shows as the controller holds it.
    bool shown = false;
    WhenShown<SetPH676Form>(
        [&](SetPH676Form& dlg) {
            EXPECT_TRUE(site.wire.RunUntil([&] { return dlg.settingsShown; }, 60));
            bool listed = false;
            for (const QComboBox* c : dlg.findChildren<QComboBox*>()) listed |= c->currentText() == "15 min";
            std::string texts;
            for (const QComboBox* c : dlg.findChildren<QComboBox*>()) texts += "|" + c->currentText().toStdString();
            EXPECT_TRUE(listed) << "G20 shown as 15 min:" << texts;
            dlg.close();
        },
        &shown);
    OutlineTree& tree = *site.net->OutlineDevicesTree;
    tree.SetListIndex(TestSupport::PlantTree::RowOf(tree, TreeNodeKind::Device, 1));
    ASSERT_TRUE(site.Menu("smnuSettings"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(CommandTable[1][52].Value.ToText(), "6");

    // Saved, loaded and printed as 15 minutes.
    const std::string file = pH676Code::SettingsFileText(1);
    EXPECT_NE(file.find("+0****15m"), std::string::npos);
    const pH676Code::FileLoad676 load = pH676Code::LoadSettingsText(1, file);
    EXPECT_FALSE(load.error) << *load.error;
    EXPECT_EQ(pH676Code::SettingsWorkTable(1).Row(52).FileValue, "6");
    pH676Code::PutPHSettings(1);
    bool printed = false;
    for (const std::string& line : Global::SettingsLines) printed |= line.find("15min") != std::string::npos;
    EXPECT_TRUE(printed);

    // The probe pulled: once the alarm word says so, no reading is asked for.
    ph.Pull();
    ASSERT_TRUE(site.wire.RunUntil([] { return pH676Code::State(1).hasNoProbeStatus; }, 20));
    const size_t pulled = ph.requests.size();
    site.wire.RunSeconds(15);
    std::string log;
    for (const auto& r : Requests(ph, pulled)) log += " " + r;
    for (const char* reading : {"PHR", "MVR", "TMR"}) EXPECT_FALSE(AskedFor(ph, reading, pulled)) << reading << log << " req " << CommandTable[1][1].Requested;
    EXPECT_TRUE(AskedFor(ph, "AER", pulled)) << "the alarm word still polled";
    // A new probe: its information read, then the readings again.
    ph.Plug(kvsim::Probe676::PH);
    const size_t plugged = ph.requests.size();
    ASSERT_TRUE(site.wire.RunUntil([] { return pH676Code::State(1).probeParamsLoaded; }, 60));
    EXPECT_TRUE(AskedFor(ph, "GETF40", plugged));
    EXPECT_TRUE(site.wire.RunUntil([&] { return AskedFor(ph, "PHR", plugged); }, 15));
}

}  // namespace
