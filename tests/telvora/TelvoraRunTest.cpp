// The tool itself, run as the supervisor runs it, in a program folder of the
// test's own: pseudo-terminals stand in for the serial devices.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "TestSupport.h"
#include "platform/ChildProcess.h"
#include "platform/Ini.h"
#include "platform/SerialPort.h"
#include "sim/Simulator.h"

namespace {

// A modem in command mode that answers "AT" and "ATI"; what it received is kept.
class AtResponder {
public:
    AtResponder() {
        char name[256] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("no pseudo-terminal");
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        path = name;
    }
    ~AtResponder() {
        ::close(master_);
        ::close(slave_);
    }
    void Poll() {
        char buf[256];
        ssize_t n;
        while ((n = ::read(master_, buf, sizeof buf)) > 0) received.append(buf, static_cast<size_t>(n));
        size_t cr;
        while ((cr = received.find('\r', done_)) != std::string::npos) {
            const std::string line = received.substr(done_, cr - done_);
            done_ = cr + 1;
            const std::string reply = line == "ATI" ? "\r\nKV Test Modem 2400\r\n\r\nOK\r\n" : "\r\nOK\r\n";
            (void)!::write(master_, reply.data(), reply.size());
        }
    }
    std::string path, received;

private:
    int master_ = -1, slave_ = -1;
    size_t done_ = 0;
};

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v, had_ = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, saved_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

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
    ScopedEnv home{"KV41700_HOME", nullptr};
    ScopedEnv devices{"KV41700_DEVICES", folder.File("dev").c_str()};
};

TEST_F(TelvoraRunTest, ReportsTheModemOnlyAndLeavesHeldDevicesAlone) {
    AtResponder modem;
    kvsim::Simulator instruments;
    instruments.bus().AddGeneric(5);
    const std::string instrumentPath = instruments.OpenPty();
    AtResponder held;
    folder.WriteFile("kv41700.ini", "[General]\nDictionary=1\n[Ports]\n2=" + instrumentPath + "\n6=" + modem.path +
                                        "\n7=" + held.path + "\n8=" + folder.File("dev/missing") + "\n");
    // The machine's own name of the modem's device: asked once, under its port number.
    std::filesystem::create_symlink(modem.path, folder.File("dev/ttyUSB0"));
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
    EXPECT_EQ(Value("Modem1", "Model"), "KV Test Modem 2400");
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

    EXPECT_EQ(modem.received, "AT\rATI\r");
    EXPECT_EQ(held.received, "");
    // The instrument heard "AT" once and nothing more.
    EXPECT_EQ(instruments.bus().log, std::vector<std::string>{"AT\r"});
}

}  // namespace
