// Provisioning a site from the command line: the `-C` file and the "§" list
// leave the same stored rows; the connection fields; refused addresses and a
// missing file.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/AppState.h"
#include "app/CommandLine.h"
#include "platform/Ini.h"
#include "registry/DeviceRecord.h"
#include "registry/LocationTable.h"
#include "registry/NetConfig.h"
#include "app/NetworkSettingForm.h"
#include "registry/StoredFields.h"
#include "services/Globals.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"

namespace {

const char* const FixtureIni =
    "[Connection]\nBaudRate=4800\nPasswordOn=1\nPassword=abcdefghijklmnopqrstuvwxyz\nGPRS=0\nGPRSCall=1\n"
    "[Location]\nName=North Plant\nDescription=Pumping station\nPhone=0123456\nMasterDevice=5\nAddress=\n"
    "[Network]\nDevice1=5,1234\nDevice2=7,0\nDevice4=9,42\n";

// The same as FixtureIni, split into arguments as a shell splits it at blanks.
const std::vector<std::string> FixtureList = {
    "4800\xC2\xA7" "1\xC2\xA7" "abcdefghijklmnopqrstuvwxyz\xC2\xA7" "0\xC2\xA7" "1\xC2\xA7" "North",
    "Plant\xC2\xA7" "Pumping", "station\xC2\xA7" "0123456\xC2\xA7" "5\xC2\xA7\xC2\xA7"
    "5\xC2\xA7" "1234\xC2\xA7" "7\xC2\xA7" "0\xC2\xA7\xC2\xA7\xC2\xA7" "9\xC2\xA7" "42\xC2\xA7"};

class Provisioning : public ::testing::Test {
protected:
    void SetUp() override {
        for (int n = 1; n <= LanguageTextTable::Count; ++n) LanguageTexts[n] = "T" + std::to_string(n);
        LanguageTexts[CommandLine::TxtDuplicateAddress] = "Device %v: address %v is already used";
        folder.WriteFile("kv41700.ini", "[General]\nDictionary=1\n");
        Platform::ForgetCachedProfiles();
        Locations = {};
        Devices = {};
        Global::LoadLocationsFromDB();
        Global::LoadNetConfig();
        // An older site that provisioning replaces.
        auto db = Registry::OpenNetworkDatabase();
        db->Execute("INSERT INTO Location (LocNo, Name) VALUES (1, 'Old Site')");
        db->Execute("INSERT INTO Network (Location, configured, enabled, address) VALUES ('Old Site', -1, -1, 3)");
        Global::LoadLocationsFromDB();
    }
    void TearDown() override {
        LanguageTexts.Clear();
        Platform::ForgetCachedProfiles();
    }

    // Every stored row of the three tables, without their row ids.
    std::vector<std::string> Snapshot() {
        std::vector<std::string> out;
        auto db = Registry::OpenNetworkDatabase();
        for (const char* table : {"Location", "Network", "NetConfig"})
            for (const auto& row : db->Query(std::string("SELECT * FROM ") + table + " ORDER BY id")) {
                std::string line = table;
                for (size_t k = 1; k < row.size(); ++k) line += "|" + row[k].ToText();
                out.push_back(line);
            }
        return out;
    }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
};

TEST_F(Provisioning, FileStoresTheSiteItsDevicesAndTheConnection) {
    folder.WriteFile("site.ini", FixtureIni);
    CommandLine::ProcessCommandLine({"-C", folder.File("site.ini")});
    EXPECT_TRUE(boxes.shown.empty());

    auto db = Registry::OpenNetworkDatabase();
    auto loc = db->Query("SELECT LocNo, Name, Description, Phone, masterno FROM Location ORDER BY id");
    ASSERT_EQ(loc.size(), 2u);  // the reserved row and the new site
    EXPECT_EQ(loc[1][0].ToInt(), 1);
    EXPECT_EQ(loc[1][1].ToText(), "North Plant");
    EXPECT_EQ(loc[1][2].ToText(), "Pumping station");
    EXPECT_EQ(loc[1][3].ToText(), "0123456");
    EXPECT_EQ(loc[1][4].ToInt(), 5);
    EXPECT_EQ(db->Query("SELECT count(*) FROM Network WHERE Location = 'North Plant'")[0][0].ToInt(), 31);

    auto dev = db->Query("SELECT InstrumentID, address, Password, enabled, LogRequest FROM Network "
                         "WHERE Location = 'North Plant' AND configured = -1 ORDER BY InstrumentID");
    ASSERT_EQ(dev.size(), 3u);
    const int expected[3][3] = {{5, 1234, -1}, {7, 0, -1}, {9, 42, -1}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dev[i][1].ToInt(), expected[i][0]) << i;
        EXPECT_EQ(dev[i][2].ToInt(), expected[i][1]) << i;
        EXPECT_EQ(dev[i][3].ToInt(), expected[i][2]) << i;
        EXPECT_EQ(dev[i][4].ToInt(), 0) << i;
    }
    EXPECT_EQ(Devices[4].Address, 9);
    EXPECT_EQ(Devices[3].Configured, 0);

    auto cfg = db->Query("SELECT baudrate, CelvoxPwd, EnablePwd FROM NetConfig ORDER BY id");
    EXPECT_EQ(cfg[0][0].ToInt(), 4800);
    EXPECT_EQ(cfg[0][1].ToText(), "abcdefghijklmnopqrst");  // cut to 20 characters
    EXPECT_EQ(cfg[0][2].ToInt(), -1);
    EXPECT_EQ(CommMode, 2);
    EXPECT_EQ(CelvoxLink, -1);
    EXPECT_EQ(AppState::GprsCall, "1");
    Platform::ForgetCachedProfiles();
    EXPECT_EQ(Global::ReadIniString(ProgramIniPath(), "Internet", "GPRSCall"), "1");
}

TEST(ProvisioningForms, FileAndFieldListLeaveIdenticalRows) {
    std::vector<std::vector<std::string>> snapshots;
    for (int form = 0; form < 2; ++form) {
        TestSupport::TempProgramFolder folder;
        TestSupport::ScriptedMessageBoxes boxes;
        folder.WriteFile("kv41700.ini", "[General]\n");
        folder.WriteFile("site.ini", FixtureIni);
        Platform::ForgetCachedProfiles();
        Locations = {};
        Devices = {};
        Global::LoadLocationsFromDB();
        if (form == 0)
            CommandLine::ProcessCommandLine({"-C", folder.File("site.ini")});
        else
            CommandLine::ProcessCommandLine(FixtureList);
        EXPECT_TRUE(boxes.shown.empty()) << form;
        std::vector<std::string> rows;
        auto db = Registry::OpenNetworkDatabase();
        for (const char* table : {"Location", "Network", "NetConfig"})
            for (const auto& row : db->Query(std::string("SELECT * FROM ") + table + " ORDER BY id")) {
                std::string line = table;
                for (size_t k = 1; k < row.size(); ++k) line += "|" + row[k].ToText();
                rows.push_back(line);
            }
        snapshots.push_back(rows);
    }
    ASSERT_FALSE(snapshots[0].empty());
    EXPECT_EQ(snapshots[0], snapshots[1]);
    Platform::ForgetCachedProfiles();
}

TEST_F(Provisioning, DuplicateAddressIsRefusedWithAMessage) {
    folder.WriteFile("site.ini", "[Location]\nName=East\n[Network]\nDevice1=5,1\nDevice2=5,2\nDevice3=6,3\n");
    CommandLine::ProcessCommandLine({"-C", folder.File("site.ini")});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Device 2: address 5 is already used");
    EXPECT_EQ(Devices[1].Configured, -1);
    EXPECT_EQ(Devices[2].Configured, 0);
    EXPECT_EQ(Devices[3].Address, 6);
    auto db = Registry::OpenNetworkDatabase();
    EXPECT_EQ(db->Query("SELECT count(*) FROM Network WHERE Location = 'East' AND configured = -1")[0][0].ToInt(), 2);
}

TEST_F(Provisioning, MissingFileChangesNothing) {
    const auto before = Snapshot();
    CommandLine::ProcessCommandLine({"-C", folder.File("absent.ini")});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T" + std::to_string(CommandLine::TxtFileMissing));
    EXPECT_EQ(Snapshot(), before);
    CommandLine::ProcessCommandLine({});
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Provisioning, ConnectionFields) {
    struct Case {
        const char *baud, *on, *password, *gprs, *call;
        int32_t baudRate;
        int16_t passwordOn, mode;
        const char* gprsCall;
        size_t messages;
    };
    const Case cases[] = {
        {"1200", "0", "pw", "0", "0", 1200, 0, 2, "0", 0},
        {"19200", "1", "pw", "1", "1", 19200, -1, 5, "1", 0},
        {"1234", "x", "", "2", "0", 9600, 0, 5, "0", 1},   // unsupported rate kept, with a message
        {"", "", "", "", "", 9600, 0, 2, "0", 0},          // nothing given
        {"abc", "0", "", "0", "7", 9600, 0, 2, "1", 1},
    };
    for (const auto& c : cases) {
        BaudRate = 9600;
        boxes.shown.clear();
        CommandLine::ParseConnectionFields(c.baud, c.on, c.password, c.gprs, c.call);
        EXPECT_EQ(BaudRate, c.baudRate) << c.baud;
        EXPECT_EQ(CelvoxLinkPasswordOn, c.passwordOn) << c.on;
        EXPECT_EQ(CommMode, c.mode) << c.gprs;
        EXPECT_EQ(CelvoxLink, -1);
        EXPECT_EQ(AppState::GprsCall, c.gprsCall) << c.call;
        EXPECT_EQ(boxes.shown.size(), c.messages) << c.baud;
        auto cfg = Registry::OpenNetworkDatabase()->Query("SELECT baudrate FROM NetConfig ORDER BY id");
        EXPECT_EQ(cfg[0][0].ToInt(), c.baudRate);
    }
}

}  // namespace
