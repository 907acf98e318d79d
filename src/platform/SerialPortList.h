#pragma once
// The serial devices of the machine and the port numbers that reach them.
//
// The program names its serial port by number; key N of section [Ports] of
// kv41700.ini names the device that number opens (SerialPort::DevicePath). The
// port list offers every number 1..16 that opens, with the device it opens, and
// each adapter present (ttyUSB*, ttyACM*) that no listed number reaches, under
// the first free number: choosing such an entry writes its [Ports] key. A
// /dev/ttyS<N> is only ever port N+1, as without [Ports]. The number stays what
// is stored, so the port settings and the error numbers do not change.
//
//     for (const PortEntry& e : Platform::PortList(available, Platform::ListSerialDevices()))
//         combo->addItem(QString::fromStdString(e.Text()), e.port);
#include <functional>
#include <string>
#include <vector>

namespace Platform {

// A serial device present: /dev/ttyUSB*, /dev/ttyACM*, or a /dev/ttyS* with a
// port behind it; byId its /dev/serial/by-id name when it has one.
struct SerialDevice {
    std::string path;
    std::string byId;
};

// The serial devices present under the device folder (KV41700_DEVICES when set,
// else /dev, unless a test set another), in name order. A /dev/ttyS* counts when it opens as a
// terminal and is no empty UART slot.
std::vector<SerialDevice> ListSerialDevices();

// The device folder ListSerialDevices looks in, for a test; "" gives /dev back.
void SetSerialDeviceFolder(const std::string& folder);

// One entry of the port list.
struct PortEntry {
    int port = 0;          // the number stored as the port
    std::string device;    // the device the number opens
    std::string byId;      // its /dev/serial/by-id name, when it has one
    bool newMapping = false;  // offered under a free number: choosing it writes [Ports]
    // "3: /dev/ttyUSB0 (usb-FTDI_FT232R-if00-port0)"
    std::string Text() const;
};

// Numbers 1..maxPort and those [Ports] names that open (available(n) true), each
// with its device; then the present adapters (not /dev/ttyS*) none of those
// numbers names, each under the first number from 1 up that is neither listed
// nor named in [Ports] nor a /dev/ttyS* present.
std::vector<PortEntry> PortList(const std::function<bool(int)>& available, const std::vector<SerialDevice>& present,
                                int maxPort = 16);

// The leading port number of an entry's text ("3: /dev/ttyUSB0" gives 3); 0 when none.
int PortOfEntryText(const std::string& text);

// Writes key `port` of [Ports] in kv41700.ini: that number opens the device from
// now on. The /dev/serial/by-id name is written when there is one, as it stays
// with the adapter when it is plugged in elsewhere. False when the file could
// not be written.
bool MapPort(const PortEntry& entry);

}  // namespace Platform
