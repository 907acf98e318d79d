// The messages a new user meets around Connect All and Disconnect All, as they
// are shown: each names what it is about (the devices, the workbook, the
// cause), and a command that fails several times over tells it once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QPushButton>

#include <string>
#include <vector>

#include "FreshSite.h"
#include "engine/WaitForm.h"
#include "registry/DeviceRecord.h"
#include "registry/NetworkTable.h"
#include "sim/Instrument.h"
#include "logs/DeviceLogFiles.h"
#include "platform/MessageBox.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"

namespace {

using TestSupport::FreshSite;
using TestSupport::SiteInstrument;

// The devices that give no answer at Connect All are named in one notice: one
// device or several, while the others answer; when none answers, the notice
// points at the port and the baud rate.
TEST(ConnectAllMessages, TheNoAnswerNoticeNamesTheSilentDevicesAndWhenNoneAnswersTheLine) {
    struct Case {
        const char* what;
        std::vector<bool> silent;  // by slot
        int text;
        const char* devices;
        bool pointsAtTheLine;
    };
    const Case cases[] = {
        {"one of three", {false, true, false}, 7665, "2", false},
        {"two of three", {true, false, true}, 7668, "1, 3", false},
        {"the only one", {true}, 7669, "1", true},
        {"both of two", {true, true}, 7673, "1, 2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SiteInstrument> instruments;
        for (size_t i = 0; i < c.silent.size(); ++i) instruments.push_back({"ph", static_cast<int>(i) + 1});
        FreshSite site(instruments);
        for (size_t i = 0; i < c.silent.size(); ++i)
            if (c.silent[i]) site.Instrument(static_cast<int>(i) + 1).fault = {kvsim::Fault::Silent, -1};
        ASSERT_TRUE(site.ConnectAll());
        ASSERT_EQ(site.wire.boxes.shown.size(), 1u);
        const std::string& told = site.wire.boxes.shown[0].prompt;
        EXPECT_EQ(told, Set671::FormatMessage(LanguageTexts(c.text), {std::string(c.devices)}));
        const bool several = std::string(c.devices).find(',') != std::string::npos;
        EXPECT_NE(told.find((several ? "No answer from devices " : "No answer from device ") + std::string(c.devices)),
                  std::string::npos)
            << told;
        EXPECT_EQ(told.find("other devices") != std::string::npos, !c.pointsAtTheLine) << told;
        EXPECT_EQ(told.find("serial port") != std::string::npos && told.find("baud rate") != std::string::npos,
                  c.pointsAtTheLine)
            << told;
    }
}

// Cancel All in the wait window while device 3's identification is awaited:
// device 2, identified before, keeps its window; device 1, found silent before
// the cancel, stays connected, is named in the notice, is asked again and gets
// its window once it answers; device 3, waited for, is disconnected; device 4,
// not yet reached, is not started and never asked.
TEST(ConnectAllMessages, CancelAllLeavesTheDevicesFoundSilentAskedAgainAndStartsNoMore) {
    FreshSite site({{"ph", 1}, {"ph", 2}, {"ph", 3}, {"ph", 4}});
    site.Instrument(1).fault = {kvsim::Fault::Silent, -1};
    site.Instrument(3).fault = {kvsim::Fault::Silent, -1};
    bool cancelled = false;
    site.wire.onTick = [&cancelled] {
        if (cancelled || !WaitForm::Current() || Devices[3].IdentState != 0) return;
        cancelled = true;
        WaitForm::Current()->CancelAllButton()->click();
    };
    ASSERT_TRUE(site.ConnectAll());
    site.wire.onTick = nullptr;
    ASSERT_TRUE(cancelled);
    EXPECT_NE(Devices[2].DeviceWindowOpen, 0);
    EXPECT_NE(Devices[1].Connected, 0) << "kept, to be asked again";
    EXPECT_EQ(Devices[1].DeviceWindowOpen, 0);
    EXPECT_EQ(Devices[3].Connected, 0);
    EXPECT_EQ(Devices[3].DeviceWindowOpen, 0);
    EXPECT_EQ(Devices[4].Connected, 0);
    ASSERT_EQ(site.wire.boxes.shown.size(), 1u);
    EXPECT_EQ(site.wire.boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(7665), {std::string("1")}));

    site.Instrument(1).fault = {};
    EXPECT_TRUE(site.wire.RunUntil([] { return Devices[1].DeviceWindowOpen != 0; }, 60));
    EXPECT_EQ(site.Requests(4), 0u) << "device 4 asked";
    EXPECT_EQ(Devices[3].Connected, 0);
    EXPECT_EQ(Devices[4].Connected, 0);
}

// Connect All of a device whose workbook of the day already holds its log: no
// window is open yet, so the question names the device and the workbook.
TEST(ConnectAllMessages, TheAppendQuestionNamesTheDeviceAndTheWorkbook) {
    FreshSite site({{"ph", 1}, {"ph", 2}});
    Global::SetLogTemplateName();  // as the start-up does
    Devices[2].LogRequest = -1;
    ASSERT_TRUE(site.ConnectAll());
    const std::string book = DeviceLogFiles[2].FileName;
    ASSERT_NE(DeviceLogFiles[2].Logging, 0);
    ASSERT_TRUE(site.wire.boxes.shown.empty()) << site.wire.boxes.shown[0].prompt;
    ASSERT_TRUE(site.DisconnectAll());
    site.wire.boxes.shown.clear();

    site.wire.boxes.Answer(Platform::IdYes);
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_EQ(site.wire.boxes.shown.size(), 1u);
    EXPECT_EQ(site.wire.boxes.shown[0].prompt,
              "Device 2 already logs into the workbook " + book + ".\rAdd the new samples to the end of it?");
    EXPECT_EQ(DeviceLogFiles[2].FileName, book);
    EXPECT_NE(DeviceLogFiles[2].Logging, 0);
}

// Device 2 disabled, then Disconnect All, on a database that cannot be
// written: each command saves the network for every window it closes and
// once more, and the operator is told once for each, with the cause (the
// disabled device is not stored). With nothing changed since it was stored,
// Disconnect All has nothing to save and tells nothing.
TEST(ConnectAllMessages, DisconnectAllOnAReadOnlyDatabaseTellsOnceWithTheCause) {
    const std::string notSaved =
        "The network of the location could not be saved: the database cannot be written.\r"
        "The stored network has been left as it was.";
    {
        SCOPED_TRACE("nothing changed");
        FreshSite site({{"ph", 1}, {"ph", 2}});
        ASSERT_TRUE(site.ConnectAll());
        const std::string db = site.wire.folder.File("Network.mdb");
        ASSERT_EQ(::chmod(db.c_str(), 0444), 0);
        site.wire.boxes.shown.clear();
        const bool done = site.DisconnectAll();
        ::chmod(db.c_str(), 0600);
        ASSERT_TRUE(done);
        EXPECT_EQ(site.wire.boxes.shown.size(), 1u) << "the question alone: " << site.wire.boxes.shown.back().prompt;
    }
    FreshSite site({{"ph", 1}, {"ph", 2}});
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_NE(Devices[2].DeviceWindowOpen, 0);
    const std::string db = site.wire.folder.File("Network.mdb");
    ASSERT_EQ(::chmod(db.c_str(), 0444), 0);
    site.wire.boxes.shown.clear();
    site.wire.boxes.Answer(Platform::IdYes);  // device 2 is disconnected
    ASSERT_TRUE(site.SelectDevice(2));
    ASSERT_TRUE(site.Menu("smnuDisable"));
    ASSERT_EQ(site.wire.boxes.shown.size(), 2u) << "the question and one notice";
    EXPECT_EQ(site.wire.boxes.shown[1].prompt, notSaved);
    site.wire.boxes.shown.clear();
    const bool done = site.DisconnectAll();
    ::chmod(db.c_str(), 0600);
    ASSERT_TRUE(done);
    ASSERT_EQ(site.wire.boxes.shown.size(), 2u) << "the question and one notice";
    EXPECT_EQ(site.wire.boxes.shown[1].prompt, notSaved);
    for (int d : {1, 2}) EXPECT_EQ(Devices[d].DeviceWindowOpen, 0);

    // The next command that fails tells again.
    ::chmod(db.c_str(), 0444);
    site.wire.boxes.shown.clear();
    EXPECT_FALSE(Global::SaveNetworkToDB());
    ::chmod(db.c_str(), 0600);
    EXPECT_EQ(site.wire.boxes.shown.size(), 1u);
}

// Connect All on a database that cannot be written (told once, as the program
// starts on it), of devices identified on an earlier connect and of devices
// never identified: each answers what is stored (or what is new), the identity
// update cannot be stored, and every device is still taken, without a refusal
// or another box, and polled.
TEST(ConnectAllMessages, ConnectAllOnAReadOnlyDatabaseIdentifiesAndPollsTheStoredDevices) {
    for (const bool identifiedBefore : {true, false}) {
        SCOPED_TRACE(identifiedBefore ? "identified before" : "never identified");
        FreshSite site({{"ph", 1}, {"ec", 2}});
        if (identifiedBefore) {
            ASSERT_TRUE(site.ConnectAll());
            ASSERT_TRUE(site.DisconnectAll());
        }
        const std::string db = site.wire.folder.File("Network.mdb");
        ASSERT_EQ(::chmod(db.c_str(), 0444), 0);
        struct Writable {
            std::string path;
            ~Writable() { ::chmod(path.c_str(), 0600); }
        } writable{db};
        // The program started on it: told once.
        site.wire.boxes.shown.clear();
        ASSERT_EQ(Global::CheckDatabaseExists(), -1);
        ASSERT_EQ(site.wire.boxes.shown.size(), 1u);
        EXPECT_EQ(site.wire.boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(Global::TxtDatabaseReadOnly), {db}));
        ASSERT_TRUE(site.ConnectAll());
        EXPECT_EQ(site.wire.boxes.shown.size(), 1u) << site.wire.boxes.shown.back().prompt;
        for (int d : {1, 2}) EXPECT_NE(Devices[d].DeviceWindowOpen, 0) << "device " << d;
        EXPECT_TRUE(site.RunUntilPolled({1, 2}, {site.Requests(1), site.Requests(2)}, 12));
        EXPECT_EQ(Devices[2].ParamReq4, -1) << "the conductivity reading 4 is asked";
    }
}

}  // namespace
