#include "platform/SerialPortList.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <set>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Ini.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialPort.h"
#include "platform/StateRegistry.h"

namespace Platform {
namespace {

std::string deviceFolder;  // set by a test

// The folder set by a test, else KV41700_DEVICES (as the modem scan tool reads
// it), else /dev.
std::string Folder() {
    if (!deviceFolder.empty()) return deviceFolder;
    const char* env = std::getenv("KV41700_DEVICES");
    std::string folder = env && *env ? env : "/dev";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// "ttyUSB12" -> {"ttyUSB", 12}; the kinds of device the list takes.
bool SplitName(const std::string& name, std::string& kind, long& number) {
    for (const char* k : {"ttyUSB", "ttyACM", "ttyS"}) {
        const std::string prefix = k;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return false;
        kind = prefix;
        number = std::strtol(digits.c_str(), nullptr, 10);
        return true;
    }
    return false;
}

// The file a path ends at after every link; the path itself when it cannot be resolved.
std::string Resolved(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// A /dev/ttyS* node exists for every UART slot the kernel has; only those with
// a port behind them answer as a terminal of a known type. A terminal that is
// no UART at all (a USB bridge, a pseudo-terminal) counts as present.
bool UartAnswers(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool answers = ::isatty(fd) != 0;
    serial_struct info{};
    if (answers && ::ioctl(fd, TIOCGSERIAL, &info) == 0) answers = info.type != PORT_UNKNOWN;
    ::close(fd);
    return answers;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void SetSerialDeviceFolder(const std::string& folder) { deviceFolder = folder; }

std::vector<SerialDevice> ListSerialDevices() {
    const std::string folder = Folder();
    struct Found { std::string kind; long number; SerialDevice device; };
    std::vector<Found> found;
    for (const std::string& name : Names(folder)) {
        std::string kind;
        long number = 0;
        if (!SplitName(name, kind, number)) continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) continue;
        if (kind == "ttyS" && !UartAnswers(path)) continue;
        found.push_back({kind, number, {path, {}}});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.number < b.number;
    });
    const std::string byIdFolder = folder + "/serial/by-id";
    std::vector<std::string> byId = Names(byIdFolder);
    std::sort(byId.begin(), byId.end());
    std::vector<SerialDevice> out;
    for (Found& f : found) {
        const std::string target = Resolved(f.device.path);
        for (const std::string& link : byId) {
            if (link == "." || link == "..") continue;
            if (Resolved(byIdFolder + "/" + link) == target) {
                f.device.byId = byIdFolder + "/" + link;
                break;
            }
        }
        out.push_back(std::move(f.device));
    }
    return out;
}

std::string PortEntry::Text() const {
    std::string text = std::to_string(port) + ": " + device;
    if (!byId.empty()) text += " (" + BaseName(byId) + ")";
    return text;
}

std::vector<PortEntry> PortList(const std::function<bool(int)>& available, const std::vector<SerialDevice>& present,
                                int maxPort) {
    std::vector<PortEntry> list;
    std::set<std::string> reached;
    auto presentAt = [&](const std::string& path) -> const SerialDevice* {
        const std::string target = Resolved(path);
        for (const SerialDevice& d : present)
            if (Resolved(d.path) == target) return &d;
        return nullptr;
    };
    // Numbers 1..maxPort, and any other number [Ports] names.
    std::set<int> numbers;
    for (int n = 1; n <= maxPort; ++n) numbers.insert(n);
    for (const std::string& key : ProfileSectionKeys(ProgramFile("kv41700.ini"), "Ports")) {
        const int n = PortOfEntryText(key);
        if (n >= 1 && n <= 255 && std::to_string(n) == key) numbers.insert(n);
    }
    // A /dev/ttyS<N> present beyond maxPort is still listed under its own number.
    for (const SerialDevice& d : present) {
        std::string kind;
        long number = 0;
        if (SplitName(BaseName(d.path), kind, number) && kind == "ttyS" && number >= 0 && number < 255)
            numbers.insert(static_cast<int>(number) + 1);
    }
    for (int n : numbers) {
        // A device a number names is reached by it, whether or not it opens now.
        reached.insert(Resolved(SerialPort::DevicePath(n)));
        if (!available(n)) continue;
        PortEntry e;
        e.port = n;
        e.device = SerialPort::DevicePath(n);
        if (const SerialDevice* d = presentAt(e.device)) {
            e.byId = d->byId;
            if (e.device == d->byId) e.device = d->path;
        }
        reached.insert(Resolved(e.device));
        list.push_back(e);
    }
    auto taken = [&](int n) {
        for (const PortEntry& e : list)
            if (e.port == n) return true;
        std::string named;
        ReadProfileString(ProgramFile("kv41700.ini"), "Ports", std::to_string(n), "", named, 1024);
        if (!named.empty()) return true;
        return presentAt(Folder() + "/ttyS" + std::to_string(n - 1)) != nullptr;
    };
    int next = 1;
    for (const SerialDevice& d : present) {
        if (reached.count(Resolved(d.path))) continue;
        // /dev/ttyS<N> is port N+1 and no other number: one whose number
        // [Ports] gives to another device is not offered anew.
        std::string kind;
        long number = 0;
        if (SplitName(BaseName(d.path), kind, number) && kind == "ttyS") continue;
        while (next < 255 && taken(next)) ++next;
        if (taken(next)) break;
        list.push_back({next, d.path, d.byId, true});
        reached.insert(Resolved(d.path));
        ++next;
    }
    // In number order, as the list reads once the adapter's number is written
    // into [Ports]: an adapter offered under a free number takes its place.
    std::stable_sort(list.begin(), list.end(), [](const PortEntry& a, const PortEntry& b) { return a.port < b.port; });
    return list;
}

int PortOfEntryText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    if (j == i || j - i > 3) return 0;
    return std::atoi(text.substr(i, j - i).c_str());
}

bool MapPort(const PortEntry& entry) {
    if (entry.port < 1 || entry.port > 255) return false;
    return WriteProfileString(ProgramFile("kv41700.ini"), "Ports", std::to_string(entry.port),
                              entry.byId.empty() ? entry.device : entry.byId);
}

}  // namespace Platform

KV_REGISTER_STATE_RESET([] { Platform::SetSerialDeviceFolder(""); });
