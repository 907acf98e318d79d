#pragma once
// The serial devices that may hold a modem, in the order they are asked: the
// devices of [Ports] of kv41700.ini in the tool's folder by port number (so a
// modem keeps the number the supervisor opens it by), then ttyS*, ttyUSB* and
// ttyACM* of the device folder by their number. A device reached under two
// names is asked once.
#include <string>
#include <vector>

struct SerialCandidate {
    std::string Device;
    // The port number that opens the device in the supervisor: its [Ports] key,
    // or n+1 for ttyS<n> when that number opens this device (/dev/ttyS<n>, with
    // no [Ports] key n+1); 0 when no number reaches it.
    int Port = 0;
};

// The folder whose ttyS*, ttyUSB* and ttyACM* are asked: KV41700_DEVICES when
// set, else /dev/; ending with "/".
std::string DeviceFolder();

std::vector<SerialCandidate> SerialCandidates(const std::string& deviceFolder);
