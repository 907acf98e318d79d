// The program's analyzer frames against a Modbus implementation of its own:
// pymodbus as an ASCII slave on one end of a socat pseudo-terminal pair, the
// program's engine on the other.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "ConnectRun.h"
#include "EngineReset.h"
#include "SimWire.h"
#include "StandInQMA.h"
#include "engine/ConnectionLife.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/CommLink.h"
#include "engine/Init.h"
#include "engine/SerialClass.h"
#include "families/qma/QMAFamily.h"
#include "platform/Ini.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"

extern char** environ;

namespace {

constexpr int Dev = 1;

std::string Here() {
    std::string here = __FILE__;
    if (here.empty() || here[0] != '/') {
        const std::string program = KV_PROGRAM_DIR;
        here = program.substr(0, program.rfind('/') + 1) + here;
    }
    return here.substr(0, here.rfind('/') + 1);
}

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Whether the process holds the file open (its descriptors, as /proc lists them).
bool HoldsOpen(pid_t pid, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code e;
    const fs::path target = fs::canonical(path, e);
    if (e) return false;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", e))
        if (fs::read_symlink(fd.path(), e) == target) return true;
    return false;
}

class IndependentModbus : public ::testing::Test {
protected:
    IndependentModbus() : wire(TestSupport::ResetEngineState, false) {}

    void SetUp() override {
        if (std::system("/usr/bin/python3 -c 'import pymodbus.server, serial' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "python3-pymodbus (with python3-serial) is not installed";
        if (std::system("command -v socat >/dev/null 2>&1") != 0) GTEST_SKIP() << "socat is not installed";
        const std::string dir = wire.folder.Path();
        socat = Spawn({"socat", "pty,raw,echo=0,link=" + dir + "prog", "pty,raw,echo=0,link=" + dir + "slave"});
        ASSERT_GT(socat, 0);
        for (int i = 0; i < 2000 && !(Exists(dir + "prog") && Exists(dir + "slave")); ++i) usleep(1000);
        ASSERT_TRUE(Exists(dir + "prog"));
        slave = Spawn({"/usr/bin/python3", Here() + "modbus_ascii_slave.py", dir + "slave", "7"});
        ASSERT_GT(slave, 0);
        // The slave empties its port's input when it opens it: nothing is sent before.
        for (int i = 0; i < 30000 && !HoldsOpen(slave, dir + "slave"); ++i) usleep(1000);
        ASSERT_TRUE(HoldsOpen(slave, dir + "slave")) << "the slave did not open its port";

        QMAFamily::Register();
        QMATest::UseStandInWindows();
        Platform::WriteProfileString(wire.folder.File("kv41700.ini"), "Ports", "3", dir + "prog");
        Platform::ForgetCachedProfiles();
        ComPort = 3;
        Init::OpenCommPort();
        PortNotOpen = 0;
        // The slave answers in real time, the program's clock is the test's own.
        wire.onTick = [this] { AwaitSlave(); };

        DeviceRecord& d = Devices[Dev];
        d.Configured = d.Enabled = -1;
        d.Address = 7;
        d.Commtype = 1;
        d.DeviceType = "QMA27";
        d.DevSubType = "0";
        d.Password = 4321;
        d.DisplaySettingTime = 5;
    }

    void TearDown() override {
        wire.onTick = nullptr;
        if (Devices[Dev].DeviceWindowOpen != 0 && Devices[Dev].DeviceWindow) Devices[Dev].DeviceWindow->Unload();
        for (pid_t pid : {slave, socat})
            if (pid > 0) {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            }
    }

    // While a command waits for its answer, the tick waits for the slave's bytes
    // to arrive, at most a second of real time for each send of a command: an
    // answer in the time a real slave takes comes within the command's time-out,
    // however fast the test's clock runs.
    void AwaitSlave() {
        const std::optional<QueuedCommand>& current = DeviceLinks[Dev].Current();
        if (!current) {
            awaited.reset();
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        const Awaited send{current->Code, current->Text, current->Attempts, now};
        if (!awaited || !awaited->SameSend(send)) awaited = send;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(awaited->since +
                                                                                std::chrono::seconds(1) - now);
        if (left.count() <= 0 || Comm::ReadDescriptor() < 0) return;
        pollfd p{Comm::ReadDescriptor(), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
    struct Awaited {
        int16_t code;
        std::string text;
        int16_t attempts;
        std::chrono::steady_clock::time_point since;
        bool SameSend(const Awaited& o) const { return code == o.code && text == o.text && attempts == o.attempts; }
    };
    std::optional<Awaited> awaited;

    TestSupport::SimWire wire;
    pid_t socat = -1, slave = -1;
};

TEST_F(IndependentModbus, AStandardSlaveTakesTheProgramsFramesButGivesNoIdentification) {
    // The identification read is answered with the ten bytes of five registers:
    // no identification text. The connect waits out the identification time and
    // leaves the device unconnected, with no window and no message, as any
    // instrument that does not identify itself.
    EXPECT_FALSE(TestSupport::ConnectDevice(Dev));
    EXPECT_EQ(Devices[Dev].IdentState, 2);
    EXPECT_EQ(Devices[Dev].Connected, 0);
    EXPECT_TRUE(wire.boxes.shown.empty());
    const std::string id = CommandTable[Dev][25].Value.ToText();
    EXPECT_TRUE(id.empty() || id == "0") << id;

    // Taken as connected (as an identified analyzer would be) for the reads.
    Devices[Dev].Connected = -1;
    Devices[Dev].IdentState = 1;
    Devices[Dev].Commtype = 1;
    ASSERT_EQ(Global::CreateDeviceWindow("QMA27", Dev, 0), WindowOpenDone);

    // A register read: the program takes the slave's answer.
    CommandTable[Dev][1].Valid = 0;
    Core::QueueDeviceCommand(Dev, 2, 0, Variant(0), true);
    ASSERT_TRUE(wire.RunUntil([] { return CommandTable[Dev][1].Valid != 0; }, 5));
    EXPECT_EQ(CommandTable[Dev][1].Value.ToText(), "1.5");

    // The password write: its LRC and frame are taken (the slave answers; a
    // frame it could not read would go unanswered and the analyzer would be
    // lost), refused as a standard slave refuses four data bytes for one
    // register (exception 03).
    DebugMode = -1;
    Core::SendDevicePassword(Dev);
    wire.RunSeconds(5);
    EXPECT_EQ(Devices[Dev].Answering, -1) << "the password write was answered";
    const std::string trace = wire.folder.ReadFile("debug.log");
    EXPECT_NE(trace.find(":07900366"), std::string::npos) << "exception 03 to the password write\n" << trace;
    // The refused write is not sent again (the periodic reads go on).
    EXPECT_EQ(trace.find(":07101E"), trace.rfind(":07101E")) << "the password write went out once\n" << trace;
}

}  // namespace
