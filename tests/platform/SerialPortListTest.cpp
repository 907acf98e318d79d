// The serial devices present and the port list built from them: a device folder
// of links to pseudo-terminals stands for /dev, one of them with a
// /dev/serial/by-id name.
#include <gtest/gtest.h>

#include <pty.h>
#include <poll.h>
#include <unistd.h>

#include <QDir>

#include "TestSupport.h"
#include "platform/Ini.h"
#include "platform/SerialPort.h"
#include "platform/SerialPortList.h"

using namespace Platform;

namespace {

struct Pty {
    Pty() {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
    }
    ~Pty() {
        ::close(master);
        ::close(slave);
    }
    int master = -1, slave = -1;
    std::string path;
};

class SerialPortListTest : public ::testing::Test {
protected:
    void SetUp() override {
        dev = folder.File("dev");
        QDir().mkpath(QString::fromStdString(dev + "/serial/by-id"));
        for (auto [name, target] : {std::pair{"ttyUSB0", usb.path}, {"ttyACM1", acm.path}, {"ttyS0", uart.path}})
            ASSERT_EQ(::symlink(target.c_str(), (dev + "/" + name).c_str()), 0);
        // An empty UART slot, no terminal at all, and names of other devices.
        folder.WriteFile("dev/ttyS1", "");
        folder.WriteFile("dev/ttyUSB", "");
        folder.WriteFile("dev/ttyUSBx", "");
        ASSERT_EQ(::symlink("../../ttyUSB0", (dev + "/serial/by-id/usb-FTDI_FT232R_A1-if00-port0").c_str()), 0);
        SetSerialDeviceFolder(dev);
    }
    void TearDown() override {
        SetSerialDeviceFolder("");
        ForgetCachedProfiles();
    }

    TestSupport::TempProgramFolder folder{false};
    std::string dev;
    Pty usb, acm, uart;
};

TEST_F(SerialPortListTest, DevicesPresentWithTheirByIdNames) {
    const std::vector<SerialDevice> found = ListSerialDevices();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].path, dev + "/ttyACM1");
    EXPECT_EQ(found[1].path, dev + "/ttyS0") << "a terminal behind a ttyS name answers; an empty slot does not";
    EXPECT_EQ(found[2].path, dev + "/ttyUSB0");
    EXPECT_EQ(found[0].byId, "");
    EXPECT_EQ(found[2].byId, dev + "/serial/by-id/usb-FTDI_FT232R_A1-if00-port0");
}

// Port 3 is mapped to a pseudo-terminal by its path: listed with it. The devices
// no number reaches are offered under the first free numbers; choosing one writes
// its [Ports] key (the by-id name where there is one), after which the number opens it.
TEST_F(SerialPortListTest, NumbersWithTheirDevicesAndNewMappingsOffered) {
    const std::string ini = folder.File("kv41700.ini");
    WriteProfileString(ini, "Ports", "3", uart.path);
    WriteProfileString(ini, "Ports", "2", "/nowhere/ttyUSB9");
    const auto list = PortList([](int n) { return n == 3; }, ListSerialDevices());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Text(), "3: " + uart.path);
    EXPECT_FALSE(list[0].newMapping);
    // 1 would be /dev/ttyS0 (present), 2 is named in [Ports], 3 is listed.
    EXPECT_EQ(list[1].Text(), "4: " + dev + "/ttyACM1");
    EXPECT_TRUE(list[1].newMapping);
    EXPECT_EQ(list[2].Text(), "5: " + dev + "/ttyUSB0 (usb-FTDI_FT232R_A1-if00-port0)");
    EXPECT_EQ(PortOfEntryText(list[2].Text()), 5);
    EXPECT_EQ(PortOfEntryText("16"), 16);
    EXPECT_EQ(PortOfEntryText("none"), 0);

    ASSERT_TRUE(MapPort(list[2]));
    ForgetCachedProfiles();
    EXPECT_EQ(SerialPort::DevicePath(5), dev + "/serial/by-id/usb-FTDI_FT232R_A1-if00-port0");
    SerialPort port;
    port.SetCommPort(5);
    port.SetPortOpen(true);
    port.Output("MDR\r");
    char buf[16] = {};
    pollfd arrived{usb.master, POLLIN, 0};
    ::poll(&arrived, 1, 1000);  // the bytes cross the pseudo-terminal
    EXPECT_EQ(::read(usb.master, buf, sizeof buf), 4) << "port 5 reaches the adapter";
    port.SetPortOpen(false);

    // Listed again, the mapped device is no longer offered anew; the list
    // stays in number order, the adapter still offered under 4 in its place.
    const auto again = PortList([](int n) { return n == 3 || n == 5; }, ListSerialDevices());
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[1].Text(), "4: " + dev + "/ttyACM1");
    EXPECT_TRUE(again[1].newMapping);
    EXPECT_EQ(again[2].Text(), "5: " + dev + "/ttyUSB0 (usb-FTDI_FT232R_A1-if00-port0)");
    EXPECT_FALSE(again[2].newMapping);
}

// A port number opens key N of [Ports], else /dev/ttyS<N-1>, and the list
// follows the same rule: with port 1 given to an adapter, /dev/ttyS0 is not
// offered under another number (port 2 stays /dev/ttyS1); the other adapter
// still gets a free number.
TEST_F(SerialPortListTest, AUartIsOfferedOnlyUnderItsOwnNumber) {
    const std::string ini = folder.File("kv41700.ini");
    WriteProfileString(ini, "Ports", "1", usb.path);
    const auto list = PortList([](int n) { return n == 1; }, ListSerialDevices());
    for (const PortEntry& e : list) EXPECT_NE(e.device, dev + "/ttyS0") << e.Text();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Text(), "1: " + usb.path + " (usb-FTDI_FT232R_A1-if00-port0)");
    EXPECT_EQ(list[1].Text(), "2: " + dev + "/ttyACM1");
    EXPECT_TRUE(list[1].newMapping);
    EXPECT_EQ(SerialPort::DevicePath(2), "/dev/ttyS1");
}

}  // namespace
