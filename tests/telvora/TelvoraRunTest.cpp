// The tool itself, run as the supervisor runs it, in a program folder of the
// test's own: pseudo-terminals stand in for the serial devices.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "TestSupport.h"
#include "platform/ChildProcess.h"
#include "platform/Ini.h"
#include "platform/SerialPort.h"
#include "sim/HayesModem.h"
#include "sim/Simulator.h"

namespace {

class TelvoraRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder.File("dev"));
        folder.AddBuiltFile("Telvora");
    }

    // Runs the tool from the program folder while the simulated devices answer.
    void Run(const std::function<void()>& poll) {
        Platform::ChildProcess tool;
        ASSERT_TRUE(tool.Start(folder.File("Telvora"), {}));
        for (int slice = 0; !tool.WaitFor(5); ++slice) {
            poll();
            ASSERT_LT(slice, 4000) << "the tool did not end";
        }
        EXPECT_EQ(tool.ExitCode(), 0);
    }
    std::string Value(const std::string& section, const std::string& key) {
        Platform::ForgetCachedProfiles();
        std::string v;
        Platform::ReadProfileString(folder.File("ModemRep.txt"), section, key, "", v, 255);
        return v;
    }

    TestSupport::TempProgramFolder folder{false};
    TestSupport::ScopedEnv home{"KV41700_HOME", nullptr};
    TestSupport::ScopedEnv devices{"KV41700_DEVICES", folder.File("dev").c_str()};
};

TEST_F(TelvoraRunTest, ReportsTheModemOnlyAndLeavesHeldDevicesAlone) {
    kvsim::HayesModem modem;
    const std::string modemPath = modem.OpenPty();
    kvsim::Simulator instruments;
    instruments.bus().AddGeneric(5);
    const std::string instrumentPath = instruments.OpenPty();
    kvsim::HayesModem held;
    const std::string heldPath = held.OpenPty();
    folder.WriteFile("kv41700.ini", "[General]\nDictionary=1\n[Ports]\n2=" + instrumentPath + "\n6=" + modemPath +
                                        "\n7=" + heldPath + "\n8=" + folder.File("dev/missing") + "\n");
    // The machine's own name of the modem's device: asked once, under its port number.
    std::filesystem::create_symlink(modemPath, folder.File("dev/ttyUSB0"));
    // The device the test holds, as the supervisor holds its open port.
    Platform::SerialPort holder;
    holder.SetCommPort(7);
    holder.SetPortOpen(true);

    Run([&] {
        modem.Poll();
        held.Poll();
        instruments.Poll();
    });

    EXPECT_EQ(Value("General", "OperativeSystem"), "Linux");
    ASSERT_EQ(Value("General", "ModemsNo"), "1");
    // The simulated modem's answer to ATI.
    EXPECT_EQ(Value("Modem1", "Model"), "KV simulated modem, information");
    EXPECT_EQ(Value("Modem1", "Port"), "COM6");
    // The strings of modems.ini for a model it does not name: [Generic].
    const std::string ini = folder.File("modems.ini");
    EXPECT_EQ(Value("Modem1", "InitStringNo"), "3");
    for (int j = 1; j <= 3; ++j) {
        std::string expected;
        Platform::ReadProfileString(ini, "Generic", "InitString" + std::to_string(j), "", expected, 255);
        EXPECT_EQ(Value("Modem1", "InitString" + std::to_string(j)), expected);
    }
    EXPECT_EQ(Value("Modem1", "FlowControlOffString"), "&K0");
    EXPECT_EQ(Value("Modem2", "Model"), "");

    EXPECT_EQ(modem.commands, (std::vector<std::string>{"AT", "ATI"}));
    EXPECT_TRUE(held.commands.empty());
    // The instrument heard "AT" once and nothing more.
    EXPECT_EQ(instruments.bus().log, std::vector<std::string>{"AT\r"});
}

}  // namespace
