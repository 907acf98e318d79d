// Provisioning a site from the command line: the `-C` file and the "§" list
// leave the same stored rows; the connection fields; input that is no
// provisioning input changes nothing; values cut or left out are told in one
// message; the README's examples; the usage.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "links/ModemLinkState.h"
#include "app/CommandLine.h"
#include "app/GenSetForm.h"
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

// Every stored row of the three tables, without their row ids.
std::vector<std::string> StoredRows() {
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

    std::vector<std::string> Snapshot() { return StoredRows(); }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
};

TEST_F(Provisioning, FileStoresTheSiteItsDevicesAndTheConnection) {
    folder.WriteFile("site.ini", FixtureIni);
    CommandLine::ProcessCommandLine({"-C", folder.File("site.ini")});
    // The site is stored; the cellular unit's password of 26 characters is cut, and told.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T7621\rT7628");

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
    EXPECT_EQ(CommMode, CommModes::RemoteModem);
    EXPECT_EQ(CelvoxLink, -1);
    EXPECT_EQ(GprsCall, "1");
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
        LanguageTexts[CommandLine::TxtNotAllStored] = "partly";
        LanguageTexts[CommandLine::TxtTextCut] = "cut %v";  // the cellular unit's password, in both forms
        Platform::ForgetCachedProfiles();
        Locations = {};
        Devices = {};
        Global::LoadLocationsFromDB();
        if (form == 0)
            CommandLine::ProcessCommandLine({"-C", folder.File("site.ini")});
        else
            CommandLine::ProcessCommandLine(FixtureList);
        ASSERT_EQ(boxes.shown.size(), 1u) << form;
        EXPECT_EQ(boxes.shown[0].prompt, "partly\rcut Password") << form;
        snapshots.push_back(StoredRows());
    }
    ASSERT_FALSE(snapshots[0].empty());
    EXPECT_EQ(snapshots[0], snapshots[1]);
    Platform::ForgetCachedProfiles();
}

TEST_F(Provisioning, DuplicateAddressIsRefusedWithAMessage) {
    folder.WriteFile("site.ini", "[Location]\nName=East\n[Network]\nDevice1=5,1\nDevice2=5,2\nDevice3=6,3\n");
    CommandLine::ProcessCommandLine({"-C", folder.File("site.ini")});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T7621\rDevice 2: address 5 is already used");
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
    EXPECT_EQ(boxes.shown[0].prompt, "T7620\rT" + std::to_string(CommandLine::TxtFileMissing));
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
    };
    // The check before reports what is refused; storing shows nothing.
    const Case cases[] = {
        {"1200", "0", "pw", "0", "0", 1200, 0, 2, "0"},
        {"19200", "1", "pw", "1", "1", 19200, -1, 5, "1"},
        {"1234", "x", "", "2", "0", 9600, 0, 5, "0"},   // unsupported rate: the current one is kept
        {"", "", "", "", "", 9600, 0, 2, "0"},          // nothing given
        {"abc", "0", "", "0", "7", 9600, 0, 2, "1"},
    };
    for (const auto& c : cases) {
        BaudRate = 9600;
        boxes.shown.clear();
        CommandLine::ParseConnectionFields(c.baud, c.on, c.password, c.gprs, c.call);
        EXPECT_EQ(BaudRate, c.baudRate) << c.baud;
        EXPECT_EQ(CelvoxLinkPasswordOn, c.passwordOn) << c.on;
        EXPECT_EQ(CommMode, c.mode) << c.gprs;
        EXPECT_EQ(CelvoxLink, -1);
        EXPECT_EQ(GprsCall, c.gprsCall) << c.call;
        EXPECT_TRUE(boxes.shown.empty()) << c.baud;
        auto cfg = Registry::OpenNetworkDatabase()->Query("SELECT baudrate FROM NetConfig ORDER BY id");
        EXPECT_EQ(cfg[0][0].ToInt(), c.baudRate);
    }
}

}  // namespace

// ---------------------------------------------------------------- the check

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : "\r") + l;
    return out;
}

// Problem texts that show their values, so a message can be compared whole.
void NameTheProblemTexts() {
    const std::pair<int, const char*> texts[] = {
        {7460, "missing %v"}, {7461, "dup %v %v"},    {7462, "baud %v"},      {7463, "address %v"},
        {7620, "REFUSED"},    {7621, "PARTLY"},       {7622, "nosection %v"}, {7623, "notafile %v"},
        {7624, "large %v"},   {7625, "fields %v"},    {7626, "stray %v"},     {7627, "noname"},
        {7628, "cut %v %v"},  {7629, "nan %v=%v"},    {7630, "master %v"},    {7631, "password %v"},
        {7632, "past %v"},    {7633, "keys %v"},      {7634, "nul %v"},
    };
    for (const auto& [n, text] : texts) LanguageTexts[n] = text;
}

const std::string S = "\xC2\xA7";  // the field end

}  // namespace

TEST_F(Provisioning, InputThatIsNoProvisioningChangesNothing) {
    NameTheProblemTexts();
    folder.WriteFile("random.bin", TestSupport::RandomBytes(10240));
    folder.WriteFile("large.ini", "[Location]\nName=North\n;" + std::string(1 << 20, 'x') + "\n");
    folder.WriteFile("noname.ini", "[Location]\nDescription=Pumping station\n[Network]\nDevice1=5,1\n");
    folder.WriteFile("site.ini", FixtureIni);
    folder.WriteFile("sub/inside", "");
    std::filesystem::create_symlink(folder.File("loop.ini"), folder.File("loop.ini"));
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;  // after the first line
    } cases[] = {
        {{"--bogus"}, {"fields 0"}},
        {{"North", "Plant"}, {"fields 0"}},
        {{"-C"}, {"missing "}},
        {{"-C", folder.File("absent.ini")}, {"missing " + folder.File("absent.ini")}},
        {{"-C", folder.File("random.bin")}, {"nosection " + folder.File("random.bin")}},
        {{"-c", "/dev/zero"}, {"notafile /dev/zero"}},
        {{"-C", folder.File("sub")}, {"notafile " + folder.File("sub")}},
        {{"-C", folder.File("loop.ini")}, {"notafile " + folder.File("loop.ini")}},
        {{"-C", folder.File("large.ini")}, {"large " + folder.File("large.ini")}},
        {{"-C", folder.File("site.ini"), "extra", "words"}, {"stray extra words"}},
        {{"-C", folder.File("noname.ini")}, {"noname"}},
        {{"9600" + S + "0" + S + S + "0" + S + "0" + S + "North" + S + "Pumping" + S + "0123" + S + "5" + S}, {"fields 9"}},
        // Ten fields, but no location name; the bad address is told as well.
        {{"9600" + S + "0" + S + S + "0" + S + "0" + S + S + "Pumping" + S + "0123" + S + "5" + S + S + "77" + S + "1" + S},
         {"noname", "address 1"}},
    };
    const auto before = Snapshot();
    const std::string ini = folder.ReadFile("kv41700.ini");
    for (const auto& c : cases) {
        boxes.shown.clear();
        CommandLine::ProcessCommandLine(c.args);
        ASSERT_EQ(boxes.shown.size(), 1u) << c.args[0];
        EXPECT_EQ(boxes.shown[0].prompt, "REFUSED\r" + Joined(c.lines)) << c.args[0];
        EXPECT_EQ(boxes.shown[0].style, 16) << c.args[0];
        EXPECT_EQ(Snapshot(), before) << c.args[0];
        EXPECT_EQ(folder.ReadFile("kv41700.ini"), ini) << c.args[0];
    }
    // A help request is no provisioning either, and needs no message here.
    boxes.shown.clear();
    for (const char* help : {"-h", "--help"}) CommandLine::ProcessCommandLine({help});
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Snapshot(), before);
}

namespace {

// UTF-16 bytes of an ASCII or Latin-1 text, little- or big-endian.
std::string Utf16(const std::string& latin1, bool bigEndian) {
    std::string out;
    for (char c : latin1) {
        const char units[2] = {c, '\0'};
        out += bigEndian ? std::string{units[1], units[0]} : std::string{units[0], units[1]};
    }
    return out;
}

}  // namespace

// Provisioning files as other editors save them: each is read for what it
// says (the ANSI code page, UTF-16, CR line ends) or told for what is wrong
// with it (a NUL byte cuts its value, and that is reported); the stored name
// is always the one the file means, in the program's own text.
TEST_F(Provisioning, FilesOfOtherEditorsAreReadOrToldAsWhatTheyAre) {
    NameTheProblemTexts();
    const std::string latin1 = "[Location]\nName=Kl\xE4" "ranlage S\xFC" "d\nDescription=\xB0" "C basin\n[Network]\nDevice1=5,1\n";
    const std::string utf8Name = "Kl\xC3\xA4ranlage S\xC3\xBC" "d";
    struct Case {
        const char* what;
        std::string bytes;
        std::string name;         // the stored location name
        std::string description;  // its description
        std::string message;      // the one message, or "" for none
    } cases[] = {
        {"Latin-1 (ANSI)", latin1, utf8Name, "\xC2\xB0" "C basin", ""},
        {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF[Location]\nName=" + utf8Name + "\n[Network]\nDevice1=5,1\n", utf8Name, "", ""},
        {"UTF-8 with its byte-order mark and one ANSI byte",
         "\xEF\xBB\xBF[Location]\nName=North\nDescription=\xB0" "C basin\n[Network]\nDevice1=5,1\n", "North",
         "\xC2\xB0" "C basin", ""},
        {"UTF-16 little-endian with its mark", "\xFF\xFE" + Utf16(latin1, false), utf8Name, "\xC2\xB0" "C basin", ""},
        {"UTF-16 big-endian with its mark", "\xFE\xFF" + Utf16(latin1, true), utf8Name, "\xC2\xB0" "C basin", ""},
        {"UTF-16 without a mark", Utf16(latin1, false), utf8Name, "\xC2\xB0" "C basin", ""},
        {"CR line ends", "[Location]\rName=North\rDescription=Pumping\r[Network]\rDevice1=5,1\r", "North", "Pumping", ""},
        {"a NUL byte in the name and a device",
         std::string("[Location]\nName=North\0Plant\n[Network]\nDevice1=5,1\0 junk\n", 56), "North", "",
         "PARTLY\rnul Name\rnul Device1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.shown.clear();
        folder.WriteFile("site.ini", c.bytes);
        Platform::ForgetCachedProfiles();
        CommandLine::ProcessCommandLine({"-C", folder.File("site.ini")});
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? "" : boxes.shown[0].prompt);
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt, c.message);
        }
        auto db = Registry::OpenNetworkDatabase();
        auto loc = db->Query("SELECT Name, Description FROM Location ORDER BY id");
        ASSERT_EQ(loc.size(), 2u);
        EXPECT_EQ(loc[1][0].ToText(), c.name);
        EXPECT_EQ(loc[1][1].ToText(), c.description);
        EXPECT_EQ(Devices[1].Address, 5) << "device 1 is stored";
        EXPECT_EQ(Devices[1].Password, 1);
    }
}

// A provisioning file with several byte-order marks in a row before its first
// section (an editor that added its own to a file that had one) is read as
// with one: whichever section comes first, the site is stored with its name
// and its devices, and nothing is told.
TEST_F(Provisioning, SeveralMarksBeforeTheFirstSectionHideNothing) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string location = "[Location]\nName=North\n", network = "[Network]\nDevice1=5,1\nDevice2=7,0\n";
    for (int n : {1, 2, 3}) {
        for (bool networkFirst : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + " marks, " + (networkFirst ? "[Network]" : "[Location]") + " first");
            boxes.shown.clear();
            std::string marks;
            for (int i = 0; i < n; ++i) marks += bom;
            folder.WriteFile("site.ini", marks + (networkFirst ? network + location : location + network));
            Platform::ForgetCachedProfiles();
            CommandLine::ProcessCommandLine({"-C", folder.File("site.ini")});
            EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? "" : boxes.shown[0].prompt);
            auto db = Registry::OpenNetworkDatabase();
            auto loc = db->Query("SELECT Name FROM Location ORDER BY id");
            ASSERT_EQ(loc.size(), 2u);
            EXPECT_EQ(loc[1][0].ToText(), "North");
            auto dev = db->Query("SELECT address, Password FROM Network WHERE Location = 'North' "
                                 "AND configured = -1 ORDER BY InstrumentID");
            ASSERT_EQ(dev.size(), 2u) << "both devices are stored";
            EXPECT_EQ(dev[0][0].ToInt(), 5);
            EXPECT_EQ(dev[1][0].ToInt(), 7);
        }
    }
}

// What Configuration > Communications shows after provisioning, as the README
// and the usage tell it: a site called through a modem has "Remote Celvox
// unit" ticked; a GPRS site none of the choices, since GPRS is not among those
// the dialog offers; OK keeps the provisioned interface either way.
TEST_F(Provisioning, CommunicationsShowsTheProvisionedInterfaceOrNoneForGprs) {
    struct Case {
        const char* gprs;
        std::vector<std::string> ticked;  // the captions of the shown choices ticked
        int16_t mode;
    };
    const Case cases[] = {
        {"0", {"optRemoteGSMSupervisor"}, CommModes::RemoteModem},
        {"1", {}, CommModes::Gprs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("GPRS=") + c.gprs);
        folder.WriteFile("site.ini", std::string("[Connection]\nGPRS=") + c.gprs +
                                         "\n[Location]\nName=North\nAddress=gprs.example\n[Network]\nDevice1=5,1\n");
        Platform::ForgetCachedProfiles();
        CommandLine::ProcessCommandLine({"-C", folder.File("site.ini")});
        ASSERT_EQ(CommMode, c.mode);
        GenSetForm form;
        std::vector<std::pair<std::string, QRadioButton*>> choices{
            {"OptionNetInterface0", form.OptionNetInterface[0]}, {"OptionNetInterface1", form.OptionNetInterface[1]},
            {"OptionNetInterface2", form.OptionNetInterface[2]}, {"OptionNetInterface3", form.OptionNetInterface[3]},
            {"OptionNetInterface4", form.OptionNetInterface[4]}, {"optRemoteRS485", form.optRemoteRS485},
            {"optRemoteGSMSupervisor", form.optRemoteGSMSupervisor}, {"optInternetGPRS", form.optInternetGPRS}};
        std::vector<std::string> ticked;
        for (const auto& [name, button] : choices)
            if (button->isVisibleTo(&form) && button->isChecked()) ticked.push_back(name);
        EXPECT_EQ(ticked, c.ticked);
        form.CmdGenSetting[0]->click();
        EXPECT_EQ(CommMode, c.mode) << "OK keeps the provisioned interface";
    }
}

// The same over-long and refused values, given in either form, are cut and left
// out alike and told together in one message after the site is stored.
TEST(ProvisioningForms, BothFormsCutAndReportAlike) {
    const std::string name = "N\xC3\xB6rth " + std::string(300, 'x');  // 306 characters, one of two bytes
    const std::string password = "abcdefghijklmnopqrstuvwxy";          // 25 characters
    const std::string file = "[Connection]\nBaudRate=300\nPasswordOn=yes\nPassword=" + password +
                             "\nGPRS=0\nGPRSCall=0\n[Location]\nName=" + name +
                             "\nDescription=Pumping station\nPhone=0123456\nMasterDevice=zz\nAddress=\nPasswrd=1\n"
                             "[Network]\nDevice1=5,abc\nDevice2=7,0\nDevice3=7,1\nDevice4=40,1\nDevice32=9,1\n";
    std::string list = "300" + S + "yes" + S + password + S + "0" + S + "0" + S + name + S + "Pumping station" + S +
                       "0123456" + S + "zz" + S + S + "5" + S + "abc" + S + "7" + S + "0" + S + "7" + S + "1" + S +
                       "40" + S + "1" + S;
    for (int n = 5; n <= 31; ++n) list += S + S;
    list += "9" + S + "1" + S;
    const std::vector<std::string> lines = {"baud 300",      "nan PasswordOn=yes", "cut Password 20", "cut Name 254",
                                            "master zz",     "password 1",         "dup 3 7",         "address 4",
                                            "past 1"};

    std::vector<std::vector<std::string>> snapshots;
    for (int form = 0; form < 2; ++form) {
        TestSupport::TempProgramFolder folder;
        TestSupport::ScriptedMessageBoxes boxes;
        NameTheProblemTexts();
        folder.WriteFile("kv41700.ini", "[General]\n");
        folder.WriteFile("site.ini", file);
        Locations = {};
        Devices = {};
        BaudRate = 9600;
        Global::LoadLocationsFromDB();
        if (form == 0)
            CommandLine::ProcessCommandLine({"-C", folder.File("site.ini")});
        else
            CommandLine::ProcessCommandLine({list});
        ASSERT_EQ(boxes.shown.size(), 1u) << form;
        auto expected = lines;
        if (form == 0) expected.push_back("keys [Location] Passwrd");  // only a file has keys
        EXPECT_EQ(boxes.shown[0].prompt, "PARTLY\r" + Joined(expected)) << form;
        EXPECT_EQ(boxes.shown[0].style, 48) << form;

        auto db = Registry::OpenNetworkDatabase();
        auto loc = db->Query("SELECT Name, masterno FROM Location WHERE LocNo = 1");
        ASSERT_EQ(loc.size(), 1u) << form;
        EXPECT_EQ(loc[0][0].ToText(), "N\xC3\xB6rth " + std::string(248, 'x')) << form;
        EXPECT_EQ(loc[0][1].ToInt(), 100) << form;
        auto cfg = db->Query("SELECT baudrate, CelvoxPwd, EnablePwd FROM NetConfig ORDER BY id");
        EXPECT_EQ(cfg[0][0].ToInt(), 9600) << form;
        EXPECT_EQ(cfg[0][1].ToText(), password.substr(0, 20)) << form;
        EXPECT_EQ(cfg[0][2].ToInt(), 0) << form;
        auto dev = db->Query("SELECT InstrumentID, address, Password FROM Network WHERE configured = -1");
        ASSERT_EQ(dev.size(), 1u) << form;  // device 2 only
        EXPECT_EQ(dev[0][1].ToInt(), 7) << form;
        EXPECT_EQ(dev[0][2].ToInt(), 0) << form;
        snapshots.push_back(StoredRows());
    }
    EXPECT_EQ(snapshots[0], snapshots[1]);
}

// ---------------------------------------------------------------- the README

namespace {

std::string ReadmeCommandLineSection() {
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/README.md", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    const size_t from = text.find("## Command line");
    const size_t to = text.find("\n## ", from + 1);
    return from == std::string::npos ? std::string() : text.substr(from, to - from);
}

}  // namespace

// Both examples of the README, taken from it as they stand, store what it says.
TEST(ProvisioningReadme, ExamplesProvisionAsWritten) {
    const std::string section = ReadmeCommandLineSection();
    const size_t iniStart = section.find("```ini\n");
    ASSERT_NE(iniStart, std::string::npos);
    const size_t iniEnd = section.find("```", iniStart + 7);
    const std::string example = section.substr(iniStart + 7, iniEnd - iniStart - 7);
    const size_t lineStart = section.find("    kv41700 ");
    ASSERT_NE(lineStart, std::string::npos);
    const std::string line = section.substr(lineStart + 12, section.find('\n', lineStart) - lineStart - 12);
    std::vector<std::string> words;  // as a shell splits it
    for (std::stringstream in(line); in.good();) {
        std::string w;
        in >> w;
        if (!w.empty()) words.push_back(w);
    }

    struct Expect {
        int baud, enablePwd;
        const char* celvoxPwd;
        const char* gprsCall;
        std::vector<std::array<int, 2>> devices;  // address, password in device order
    };
    for (int form = 0; form < 2; ++form) {
        TestSupport::TempProgramFolder folder;
        TestSupport::ScriptedMessageBoxes boxes;
        folder.WriteFile("kv41700.ini", "[General]\n");
        folder.WriteFile("site.ini", example);
        Locations = {};
        Devices = {};
        BaudRate = 4800;
        Global::LoadLocationsFromDB();
        Global::LoadNetConfig();
        const Expect e = form == 0 ? Expect{9600, -1, "secret", "0", {{5, 1234}}}
                                   : Expect{9600, 0, "", "0", {{5, 1234}, {7, 0}}};
        if (form == 0)
            CommandLine::ProcessCommandLine({"-C", folder.File("site.ini")});
        else
            CommandLine::ProcessCommandLine(words);
        EXPECT_TRUE(boxes.shown.empty()) << form << ": " << (boxes.shown.empty() ? "" : boxes.shown[0].prompt);

        auto db = Registry::OpenNetworkDatabase();
        auto loc = db->Query("SELECT LocNo, Name, Description, Phone, masterno, Address FROM Location ORDER BY id");
        ASSERT_EQ(loc.size(), 2u) << form;
        EXPECT_EQ(loc[1][0].ToInt(), 1) << form;
        EXPECT_EQ(loc[1][1].ToText(), "North Plant") << form;
        EXPECT_EQ(loc[1][2].ToText(), "Pumping station") << form;
        EXPECT_EQ(loc[1][3].ToText(), "0123456") << form;
        EXPECT_EQ(loc[1][4].ToInt(), 5) << form;
        EXPECT_EQ(loc[1][5].ToText(), "") << form;
        auto cfg = db->Query("SELECT baudrate, CelvoxPwd, EnablePwd FROM NetConfig ORDER BY id");
        EXPECT_EQ(cfg[0][0].ToInt(), e.baud) << form;
        EXPECT_EQ(cfg[0][1].ToText(), e.celvoxPwd) << form;
        EXPECT_EQ(cfg[0][2].ToInt(), e.enablePwd) << form;
        EXPECT_EQ(CommMode, CommModes::RemoteModem) << form;
        EXPECT_EQ(GprsCall, e.gprsCall) << form;
        auto dev = db->Query("SELECT address, Password, enabled FROM Network "
                             "WHERE Location = 'North Plant' AND configured = -1 ORDER BY InstrumentID");
        ASSERT_EQ(dev.size(), e.devices.size()) << form;
        for (size_t i = 0; i < dev.size(); ++i) {
            EXPECT_EQ(dev[i][0].ToInt(), e.devices[i][0]) << form << " device " << i + 1;
            EXPECT_EQ(dev[i][1].ToInt(), e.devices[i][1]) << form << " device " << i + 1;
            EXPECT_EQ(dev[i][2].ToInt(), -1) << form << " device " << i + 1;
        }
    }
}

// The README laid into the program folder, which `kv41700 -h` names, and the
// documents laid beside it.
std::vector<std::filesystem::path> LaidOutTexts() {
    namespace fs = std::filesystem;
    const fs::path folder = TestSupport::BuiltProgramFolder();
    std::vector<fs::path> texts{folder / "README.md"};
    if (fs::is_directory(folder / "docs"))
        for (const auto& e : fs::directory_iterator(folder / "docs"))
            if (e.path().extension() == ".md") texts.push_back(e.path());
    return texts;
}

std::string TextOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream body;
    body << in.rdbuf();
    return body.str();
}

// The README links to documents: every link of it and of the documents laid
// beside it leads to a file there.
TEST(ProgramFolderReadme, EveryLinkLeadsToAFileOfTheProgramFolder) {
    namespace fs = std::filesystem;
    int links = 0;
    for (const fs::path& text : LaidOutTexts()) {
        ASSERT_TRUE(fs::is_regular_file(text)) << text;
        const std::string s = TextOf(text);
        for (size_t at = s.find("]("); at != std::string::npos; at = s.find("](", at + 2)) {
            const size_t end = s.find(')', at + 2);
            ASSERT_NE(end, std::string::npos) << text;
            std::string target = s.substr(at + 2, end - at - 2);
            target = target.substr(0, target.find('#'));
            if (target.empty() || target.find("://") != std::string::npos) continue;
            ++links;
            EXPECT_TRUE(fs::is_regular_file(text.parent_path() / target)) << text.filename() << " links to " << target;
        }
    }
    EXPECT_GT(links, 0) << "the README links to its documents";
}

// A text laid into the program folder that names a path of the source tree
// (`src/engine/TurnBound.h`, `scripts/fuzz`, or a folder of `src/` named
// without it, `links/Modem.cpp`) says that such paths are the source tree's,
// since the reader there has none of them. The folders are the source tree's
// own, less those the program folder has too (`docs/`).
TEST(ProgramFolderReadme, TextsThatNameSourcePathsSayWhereTheyAre) {
    namespace fs = std::filesystem;
    const fs::path source(KV_SOURCE_DIR), folder = TestSupport::BuiltProgramFolder();
    std::vector<std::string> sourceOnly;
    for (const fs::path& dir : {source, source / "src"})
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (e.is_directory() && name[0] != '.' && name.rfind("build", 0) != 0 && !fs::exists(folder / name))
                sourceOnly.push_back(name + "/");
        }
    ASSERT_NE(std::find(sourceOnly.begin(), sourceOnly.end(), "engine/"), sourceOnly.end());
    for (const fs::path& text : LaidOutTexts()) {
        const std::string s = TextOf(text);
        std::string named;
        for (const std::string& dir : sourceOnly)
            for (size_t at = s.find(dir); named.empty() && at != std::string::npos; at = s.find(dir, at + 1))
                if (at == 0 || std::string(" `(\n").find(s[at - 1]) != std::string::npos) named = dir;
        std::string words;  // the text with its lines joined
        for (char c : s)
            if (!std::isspace(static_cast<unsigned char>(c)) || (!words.empty() && words.back() != ' '))
                words += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
        if (!named.empty())
            EXPECT_NE(words.find("are those of the source tree"), std::string::npos)
                << text.filename() << " names " << named << " paths without saying they are the source tree's";
    }
}

// ---------------------------------------------------------------- the program

// The program itself prints the usage for -h and --help and ends at once,
// without a window and without opening the database.
TEST(ProvisioningHelp, ProgramPrintsUsageAndLeavesTheDatabase) {
    TestSupport::TempProgramFolder folder;
    folder.WriteFile("kv41700.ini", "[General]\nDictionary=1\n");
    const std::string db = folder.File("Network.mdb");
    ::chmod(db.c_str(), 0644);  // the start-up check would make it private
    const std::string before = folder.ReadFile("Network.mdb");
    for (const char* help : {"-h", "--help"}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV41700_HOME", QString::fromStdString(folder.File("")));
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        program.setProcessEnvironment(env);
        program.start(QString::fromStdString(TestSupport::BuiltProgram("kv41700")), {help});
        ASSERT_TRUE(program.waitForFinished(30000)) << help;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << help;
        EXPECT_EQ(program.exitCode(), 0) << help;
        const std::string out = program.readAllStandardOutput().toStdString();
        EXPECT_EQ(out.rfind("Usage: kv41700", 0), 0u) << help << ": " << out;
        EXPECT_NE(out.find("-C <file>"), std::string::npos) << help;
        // Provisioning makes the site a remote one, and the usage says so whole.
        EXPECT_NE(out.find("sets the network interface to \"Remote Celvox unit\""), std::string::npos) << help;
        EXPECT_NE(out.find("choose that line again in Configuration > Communications.\n"), std::string::npos) << help;
        EXPECT_NE(out.find("For a GPRS site Configuration > Communications shows none of its choices ticked"),
                  std::string::npos)
            << help;
        EXPECT_NE(out.find("described in README.md in the program folder, section \"Command line\"."), std::string::npos)
            << help;
        // A site called through a modem dials nothing until its modem strings are set.
        EXPECT_NE(out.find("press Set Default in Configuration > Communications > Advanced Settings"), std::string::npos)
            << help;
        EXPECT_EQ(program.readAllStandardError().toStdString(), "") << help;
    }
    // The text the usage names is where it says, in the program folder the build lays out.
    std::ifstream readme(TestSupport::BuiltProgram("README.md"));
    std::stringstream readmeText;
    readmeText << readme.rdbuf();
    EXPECT_NE(readmeText.str().find("\n## Command line\n"), std::string::npos) << TestSupport::BuiltProgram("README.md");
    EXPECT_EQ(folder.ReadFile("Network.mdb"), before);
    struct stat st {};
    ASSERT_EQ(::stat(db.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_FALSE(folder.Exists("Network.mdb-journal"));
}
