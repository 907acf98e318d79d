// The tool itself, run as the supervisor runs it, in a program folder of the
// test's own: pseudo-terminals stand in for the serial devices, and the test is
// the other programs that hold some of them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

// Devices held by other programs in every way the tool knows, each with a
// modem on it: not a byte reaches any of them. A modem on a device of the
// device folder that no port number opens is reported without a port.
TEST_F(TelvoraRunTest, ReportsTheFreeModemsOnlyAndLeavesHeldDevicesAlone) {
    kvsim::HayesModem modem, unnumbered;
    const std::string modemPath = modem.OpenPty();
    kvsim::Simulator instruments;
    instruments.bus().AddGeneric(5);
    const std::string instrumentPath = instruments.OpenPty();
    kvsim::HayesModem locked, openElsewhere, exclusive, lockFiled;
    for (kvsim::HayesModem* m : {&modem, &unnumbered, &locked, &openElsewhere, &exclusive, &lockFiled}) {
        if (m->PtyPath().empty()) m->OpenPty();
        m->CloseDeviceEnd();
    }
    instruments.CloseDeviceEnd();
    // The lock file names the device by the name [Ports] gives it.
    std::filesystem::create_symlink(lockFiled.PtyPath(), folder.File("ttyUSB9"));
    folder.WriteFile("kv41700.ini", "[General]\nDictionary=1\n[Ports]\n2=" + instrumentPath + "\n6=" + modemPath +
                                        "\n7=" + locked.PtyPath() + "\n8=" + folder.File("dev/missing") +
                                        "\n9=" + openElsewhere.PtyPath() + "\n10=" + exclusive.PtyPath() +
                                        "\n11=" + folder.File("ttyUSB9") + "\n");
    // The machine's own name of the modem's device: asked once, under its port number.
    std::filesystem::create_symlink(modemPath, folder.File("dev/ttyUSB0"));
    // Port 1 opens /dev/ttyS0, not the device folder's ttyS0.
    std::filesystem::create_symlink(unnumbered.PtyPath(), folder.File("dev/ttyS0"));

    // The supervisor's own open port (its lock), a program that merely has the
    // device open (this test, to the tool), exclusive use, a UUCP lock file.
    Platform::SerialPort supervisor;
    supervisor.SetCommPort(7);
    supervisor.SetPortOpen(true);
    struct Fd {
        int fd;
        ~Fd() { ::close(fd); }
    };
    const Fd plain{::open(openElsewhere.PtyPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)};
    const Fd exclusiveUse{::open(exclusive.PtyPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)};
    ASSERT_EQ(::ioctl(exclusiveUse.fd, TIOCEXCL), 0);
    std::filesystem::create_directories(folder.File("locks"));
    folder.WriteFile("locks/LCK..ttyUSB9", "     " + std::to_string(::getpid()) + "\n");
    TestSupport::ScopedEnv lockFolder{"KV41700_LOCKS", folder.File("locks").c_str()};

    Run([&] {
        for (kvsim::HayesModem* m : {&modem, &unnumbered, &locked, &openElsewhere, &exclusive, &lockFiled}) m->Poll();
        instruments.Poll();
    });

    EXPECT_EQ(Value("General", "OperativeSystem"), "Linux");
    ASSERT_EQ(Value("General", "ModemsNo"), "2");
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
    EXPECT_EQ(Value("Modem2", "Model"), "KV simulated modem, information (" + folder.File("dev/ttyS0") + ")");
    EXPECT_EQ(Value("Modem2", "Port"), "Not found");
    EXPECT_EQ(Value("Modem3", "Model"), "");

    EXPECT_EQ(modem.commands, (std::vector<std::string>{"AT", "ATI"}));
    EXPECT_EQ(unnumbered.commands, (std::vector<std::string>{"AT", "ATI"}));
    EXPECT_EQ(locked.received, "");
    EXPECT_EQ(openElsewhere.received, "");
    EXPECT_EQ(exclusive.received, "");
    EXPECT_EQ(lockFiled.received, "");
    // The instrument heard "AT" once and nothing more.
    EXPECT_EQ(instruments.bus().log, std::vector<std::string>{"AT\r"});
}

}  // namespace
