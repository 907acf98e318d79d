// Asking serial devices for modems: what counts as a modem's answer, how its
// model is found, what is sent and how long a device is held; which devices are
// asked under which port number; and what the scan makes of them with modems.ini.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "Arkifun.h"
#include "ModemProbe.h"
#include "ModemStrings.h"
#include "ScriptedLine.h"
#include "SerialCandidates.h"
#include "TestSupport.h"
#include "platform/Ini.h"

namespace {

// A modem's plain answer in words. The replies below append it to whatever the modem says first.
const std::string Ok = "\r\nOK\r\n";

struct ProbeCase {
    const char* name;
    ScriptedDevice device;
    std::optional<std::string> model;  // none: no modem
    std::string sent;                   // everything written to the device
};

std::vector<ProbeCase> ProbeCases() {
    // The two delays lie on either side of the second a probe waits: 1200 ms is too late, 900 ms
    // still counts.
    ScriptedDevice slow;
    slow.replies = {{"AT", Ok}};
    slow.replyDelayMs = 1200;
    ScriptedDevice late;
    late.replies = {{"AT", Ok}, {"ATI", "\r\nHayes Accura 56K\r\n" + Ok}};
    late.replyDelayMs = 900;
    ScriptedDevice held;
    held.available = false;
    // The rows go down the probe's steps, and `sent` shows where each stops. AT alone decides
    // whether there is a modem: silence, another byte, ERROR or a late OK end it after "AT\r". ATI
    // is then asked for the model; an echoed command is no model, and neither are the digits 5601
    // or an ERROR, so AT+GMM follows. When that fails too, the result is the text "Not found",
    // which is still a modem, unlike nullopt. A device that cannot be opened is sent nothing.
    return {
        {"ModelFromAti", {true, {{"AT", Ok}, {"ATI", "\r\nU.S. Robotics 56K FAX EXT\r\n" + Ok}}}, "U.S. Robotics 56K FAX EXT", "AT\rATI\r"},
        {"EchoedCommandsAreNoModel", {true, {{"AT", "AT\r" + Ok}, {"ATI", "ATI\r\r\nZoom V.92 External\r\n" + Ok}}}, "Zoom V.92 External", "AT\rATI\r"},
        {"NumericAtiAsksGmm", {true, {{"AT", Ok}, {"ATI", "\r\n5601\r\n" + Ok}, {"AT+GMM", "\r\nAgere SoftModem\r\n" + Ok}}}, "Agere SoftModem", "AT\rATI\rAT+GMM\r"},
        {"NeitherNamesAModel", {true, {{"AT", Ok}, {"ATI", "\r\nERROR\r\n"}, {"AT+GMM", "\r\nERROR\r\n"}}}, "Not found", "AT\rATI\rAT+GMM\r"},
        {"SilentDeviceIsNoModem", {true, {}}, std::nullopt, "AT\r"},
        {"InstrumentRefusalIsNoModem", {true, {{"AT", "\x15"}}}, std::nullopt, "AT\r"},
        {"ErrorIsNoModem", {true, {{"AT", "\r\nERROR\r\n"}}}, std::nullopt, "AT\r"},
        {"AnswerAfterASecondIsTooLate", slow, std::nullopt, "AT\r"},
        {"AnswerWithinTheSecondCounts", late, "Hayes Accura 56K", "AT\rATI\r"},
        {"DeviceHeldElsewhereIsNotTouched", held, std::nullopt, ""},
    };
}

class ProbeTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeTest, AnswersAndModel) {
    ScriptedLine line;
    line.devices["/dev/ttyUSB0"] = GetParam().device;
    EXPECT_EQ(ModemProbe::Probe(line, "/dev/ttyUSB0"), GetParam().model);
    // For the held device nothing was recorded, and the lookup gives the empty text its row
    // expects.
    EXPECT_EQ(line.written["/dev/ttyUSB0"], GetParam().sent);
    // Every device taken is released, within a few seconds.
    EXPECT_EQ(line.closed, line.opened);
    // At most three commands are sent (AT, ATI, AT+GMM), and each wait may run over by one poll.
    EXPECT_LE(line.nowMs, 3 * ModemProbe::AnswerWaitMs + 3 * ModemProbe::PollMs);
}

// The test framework takes only letters, digits and underscores in these names and wants each
// once, so the names of the cases are written without blanks.
INSTANTIATE_TEST_SUITE_P(Devices, ProbeTest, ::testing::ValuesIn(ProbeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- candidates

class SerialDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        devices = folder.File("dev/");
        std::filesystem::create_directories(devices);
        // The tool folder is a global that outlives the test, so it is saved before SetToolFolder
        // changes it, and TearDown puts it back.
        savedFolder = Arkifun::ToolFolder;
        Arkifun::SetToolFolder();
    }
    void TearDown() override { Arkifun::ToolFolder = savedFolder; }
    void MakeDevices(const std::vector<std::string>& names) {
        // Empty plain files do for devices here: finding candidates goes by names and links.
        for (const std::string& n : names) folder.WriteFile("dev/" + n, "");
    }
    void WritePorts(const std::string& lines) {
        // Writes the whole file anew, so a second call replaces the ports of the first. Each line
        // is a port number, "=" and a device path.
        folder.WriteFile("kv41700.ini", "[General]\nDictionary=1\n[Ports]\n" + lines);
    }

    TestSupport::TempProgramFolder folder{false};
    std::string devices, savedFolder;
};

TEST_F(SerialDevicesTest, PortsFirstThenTheMachinesDevicesEachOnce) {
    // The last three names are bait: ttySX and ttyUSB have no number, and tty1 is no serial
    // device's name. None of them is expected below.
    MakeDevices({"ttyS0", "ttyUSB0", "ttyUSB10", "ttyUSB2", "ttyACM1", "ttySX", "tty1", "ttyUSB"});
    // ttyS1, ttyS2 and ttyS10 lead to the machine's own /dev/ttyS<n> (ports 2, 3
    // and 11 open those); ttyS0 is a device of this folder, which no port
    // number opens.
    for (const char* n : {"1", "2", "10"})
        std::filesystem::create_symlink(std::string("/dev/ttyS") + n, devices + "ttyS" + n);
    std::filesystem::create_symlink(devices + "ttyUSB2", devices + "modem");
    // Port 5 reaches ttyUSB2 through a link, port 2 is given to ttyACM1 (so not
    // to ttyS1), port 9 names no device, port 300 is no port number.
    WritePorts("5=" + devices + "modem\n2=" + devices + "ttyACM1\n9=\n300=" + devices + "ttyS0\n");
    const std::vector<SerialCandidate> c = SerialCandidates(devices);
    // Ports come first, by number, then the folder's devices with their numbers compared as
    // numbers, ttyS2 before ttyS10. A ttyS<n> gets port n+1 (ttyS2 is 3, ttyS10 is 11), but 0, no
    // port, when that number is taken, as for ttyS1. ttyUSB2 is absent because "modem" already
    // leads to it, and ttyACM1 is not repeated.
    const std::vector<std::pair<std::string, int>> expected = {
        {devices + "ttyACM1", 2}, {devices + "modem", 5},  {devices + "ttyS0", 0},   {devices + "ttyS1", 0},
        {devices + "ttyS2", 3},   {devices + "ttyS10", 11}, {devices + "ttyUSB0", 0}, {devices + "ttyUSB10", 0},
    };
    // Stops the test on a wrong count, since the loop reads both lists by the same index.
    ASSERT_EQ(c.size(), expected.size());
    for (size_t i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c[i].Device, expected[i].first) << i;
        EXPECT_EQ(c[i].Port, expected[i].second) << i;
    }
}

TEST_F(SerialDevicesTest, DeviceFolderComesFromTheEnvironment) {
    const char* before = std::getenv("KV41700_DEVICES");
    // Copied, because the pointer getenv gave may no longer be good once the variable is changed.
    const std::string saved = before ? before : "";
    unsetenv("KV41700_DEVICES");
    EXPECT_EQ(DeviceFolder(), "/dev/");
    setenv("KV41700_DEVICES", "/tmp/devices", 1);
    // The slash at the end is added, so that a device name can be appended.
    EXPECT_EQ(DeviceFolder(), "/tmp/devices/");
    // A variable that was not set is removed again, not left behind as an empty one.
    if (before) setenv("KV41700_DEVICES", saved.c_str(), 1);
    else unsetenv("KV41700_DEVICES");
}

// ---------------------------------------------------------------- modems.ini

TEST_F(SerialDevicesTest, StringsOfTheFirstSectionTheModelNamesElseGeneric) {
    // "ZOOM V.92 External" fits both [Zoom] and [Zoom V.92]: the first in the file wins, and case
    // does not matter. [Zoom] has no InitString2, and the gap does not hide InitString3.
    folder.WriteFile("modems.ini",
                     "[Zoom]\nInitString1=ATZ1<cr>\nInitString3=AT&F<cr>\nFlowControlOffString=&K0\n"
                     "[Generic]\nInitString1=AT<cr>\nFlowControlOffString=&K3\n"
                     "[Zoom V.92]\nInitString1=never<cr>\n"
                     "[Quiet]\nInitString1=ATM0<cr>\n");
    const std::string ini = folder.File("modems.ini");
    struct Case {
        const char* model;
        std::vector<std::string> inits;
        std::optional<std::string> flowOff;
    } cases[] = {
        {"ZOOM V.92 External", {"ATZ1<cr>", "AT&F<cr>"}, "&K0"},
        {"Quiet Modem 2000", {"ATM0<cr>"}, std::nullopt},
        {"Unknown", {"AT<cr>"}, "&K3"},
    };
    for (const Case& c : cases) {
        const auto s = StringsForModel(ini, c.model);
        ASSERT_TRUE(s) << c.model;
        EXPECT_EQ(s->InitStrings, c.inits) << c.model;
        EXPECT_EQ(s->FlowControlOff, c.flowOff) << c.model;
    }
    // Without a [Generic] section a model that no section names gets nothing, just as with a file
    // that does not exist.
    folder.WriteFile("modems.ini", "[Zoom]\nInitString1=ATZ<cr>\n");
    EXPECT_FALSE(StringsForModel(ini, "Hayes"));
    EXPECT_FALSE(StringsForModel(folder.File("none.ini"), "Hayes"));
}

// The shipped modems.ini: every section offers init strings in the report's
// form that leave the modem's echo off (E0 last, no stored-profile reset, after
// which a modem ignores the rest of the line), and a flow-control-off string
// the supervisor can append.
TEST_F(SerialDevicesTest, ShippedModemStringsAreInTheReportsForm) {
    const std::string ini = folder.File("modems.ini");
    const auto sections = Platform::ProfileSectionNames(ini);
    ASSERT_FALSE(sections.empty());
    // A make that no section names must still get strings, so the shipped file needs its [Generic]
    // section.
    EXPECT_TRUE(StringsForModel(ini, "no such make"));
    for (const std::string& s : sections) {
        // The model is made from the section's own name, so that some section is sure to match; an
        // earlier one that also fits would be the one returned.
        const auto strings = StringsForModel(ini, s + " 56K");
        ASSERT_TRUE(strings) << s;
        ASSERT_FALSE(strings->InitStrings.empty()) << s;
        for (const std::string& init : strings->InitStrings) {
            // rfind from position 0 can match only at the start, so this asks whether the string
            // begins with AT.
            EXPECT_EQ(init.rfind("AT", 0), 0u) << s;
            // "E0<cr>" is six characters long, so the tail compared is exactly that.
            EXPECT_EQ(init.substr(init.size() - 6), "E0<cr>") << s << ": " << init;
            EXPECT_EQ(init.find('Z'), std::string::npos) << s << ": " << init;
        }
        ASSERT_TRUE(strings->FlowControlOff) << s;
        // The string is appended to a command line, and a "<cr>" inside it would end that line
        // early.
        EXPECT_EQ(strings->FlowControlOff->find("<cr>"), std::string::npos) << s;
    }
}

// ---------------------------------------------------------------- the scan

TEST_F(SerialDevicesTest, ScanWritesEachModemWithPortAndStrings) {
    MakeDevices({"ttyS0", "ttyUSB0", "ttyUSB1", "ttyUSB3", "ttyACM0"});
    WritePorts("4=" + devices + "ttyUSB0\n");
    // Makes the scan look in this test's folder; it is unset again right after the scan, before
    // the results are judged.
    setenv("KV41700_DEVICES", devices.c_str(), 1);
    ScriptedLine line;
    line.devices[devices + "ttyUSB0"] = {true, {{"AT", Ok}, {"ATI", "\r\nUSRobotics Courier V.Everything\r\n" + Ok}}};
    // Port 1 opens /dev/ttyS0, not this folder's ttyS0.
    line.devices[devices + "ttyS0"] = {true, {{"AT", Ok}, {"ATI", "\r\nHayes Accura 56K\r\n" + Ok}}};
    line.devices[devices + "ttyUSB3"] = {true, {}};  // an instrument: no answer to AT
    // Says OK to all three commands but never names a model, so it is a modem known only by its
    // device.
    line.devices[devices + "ttyUSB1"] = {true, {{"AT", Ok}, {"ATI", Ok}, {"AT+GMM", Ok}}};
    line.devices[devices + "ttyACM0"] = {true, {{"AT", Ok}, {"ATI", "\r\nZoom 3095\r\n" + Ok}}};
    const Arkifun::ModemSections sections = Arkifun::ScanSerialDevices(line);
    unsetenv("KV41700_DEVICES");

    // Five devices are in the folder; the silent ttyUSB3 gives no section.
    EXPECT_EQ(sections.Count(), 4);
    // ttyUSB0 comes first because port 4 names it, and it alone gets a COM number. The others
    // follow in the scan's order with the port "Not found" and the device path in brackets after
    // the model; ttyUSB1 has no model, so the path stands in its place. InitStringNo is the count
    // of the InitString lines after it, 3 for ttyUSB1 and 2 for the rest. Lines end in CR LF, and
    // an empty line closes each section.
    EXPECT_EQ(sections.Text(),
              "[Modem1]\r\nModel=USRobotics Courier V.Everything\r\nPort=COM4\r\nInitStringNo=2\r\n"
              "InitString1=AT&F1V1&C1&D2S0=0E0<cr>\r\nInitString2=AT&F1E0<cr>\r\nFlowControlOffString=&H0&R1&I0\r\n\r\n"
              "[Modem2]\r\nModel=Hayes Accura 56K (" + devices + "ttyS0)\r\nPort=Not found\r\nInitStringNo=2\r\n"
              "InitString1=AT&FV1&C1&D2S0=0E0<cr>\r\nInitString2=AT&FE0<cr>\r\nFlowControlOffString=&K0\r\n\r\n"
              "[Modem3]\r\nModel=" + devices + "ttyUSB1\r\nPort=Not found\r\nInitStringNo=3\r\n"
              "InitString1=AT&FV1&C1&D2S0=0E0<cr>\r\nInitString2=AT&FE0<cr>\r\nInitString3=ATV1E0<cr>\r\nFlowControlOffString=&K0\r\n\r\n"
              "[Modem4]\r\nModel=Zoom 3095 (" + devices + "ttyACM0)\r\nPort=Not found\r\nInitStringNo=2\r\n"
              "InitString1=AT&FV1&C1&D2S0=0E0<cr>\r\nInitString2=AT&FE0<cr>\r\nFlowControlOffString=&K0\r\n\r\n");
}

}  // namespace
