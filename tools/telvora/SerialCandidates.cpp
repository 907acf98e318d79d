#include "SerialCandidates.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <tuple>

#include "platform/Ini.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialPort.h"

namespace fs = std::filesystem;

namespace {

constexpr int MaxPortNumber = 255;

// The number a text holds when it is nothing but decimal digits; -1 otherwise.
int Number(const std::string& text) {
    if (text.empty() || text.size() > 4) return -1;
    for (char c : text)
        if (c < '0' || c > '9') return -1;
    return std::stoi(text);
}

// The device a name leads to, links followed as far as they lead (also to a
// device that is not there now).
std::string RealDevice(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    const fs::path real = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal().string() : real.string();
}

}  // namespace

std::string DeviceFolder() {
    std::string folder = "/dev/";
    if (const char* own = std::getenv("KV41700_DEVICES"); own && *own) folder = own;
    if (folder.back() != '/') folder += '/';
    return folder;
}

std::vector<SerialCandidate> SerialCandidates(const std::string& deviceFolder) {
    std::vector<SerialCandidate> out;
    std::set<std::string> seen;
    auto add = [&](const std::string& device, int port) {
        if (seen.insert(RealDevice(device)).second) out.push_back({device, port});
    };

    // [Ports] keys that name a device.
    const std::string ini = Platform::ProgramFile("kv41700.ini");
    std::set<int> numbered;
    for (const std::string& key : Platform::ProfileSectionKeys(ini, "Ports")) {
        const int n = Number(key);
        std::string value;
        Platform::ReadProfileString(ini, "Ports", key, "", value, 1024);
        if (n >= 1 && n <= MaxPortNumber && !value.empty()) numbered.insert(n);
    }
    // Each read as the program's serial port reads it, so both agree on the device.
    for (int n : numbered) add(Platform::SerialPort::DevicePath(n), n);

    // The machine's own serial devices: built-in, USB adapters, USB modems.
    const std::string families[] = {"ttyS", "ttyUSB", "ttyACM"};
    std::vector<std::tuple<int, int, std::string>> found;  // family, number, name
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(deviceFolder, ec)) {
        const std::string name = entry.path().filename().string();
        for (int f = 0; f < 3; ++f) {
            const std::string& prefix = families[f];
            if (name.rfind(prefix, 0) != 0) continue;
            const int n = Number(name.substr(prefix.size()));
            if (n >= 0) found.emplace_back(f, n, name);
        }
    }
    std::sort(found.begin(), found.end());
    for (const auto& [family, n, name] : found) {
        // ttyS<n> is port n+1 only where that number opens this very device (not
        // when [Ports] gives the number to another, nor for a ttyS<n> of another folder).
        const std::string device = deviceFolder + name;
        int port = 0;
        if (family == 0 && n + 1 <= MaxPortNumber &&
            RealDevice(Platform::SerialPort::DevicePath(n + 1)) == RealDevice(device))
            port = n + 1;
        add(device, port);
    }
    return out;
}
