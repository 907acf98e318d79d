#include "app/CommandLine.h"

#include <cctype>

#include "app/AppState.h"
#include "platform/Database.h"
#include "registry/DeviceRecord.h"
#include "registry/LocationTable.h"
#include "registry/NetConfig.h"
#include "app/NetworkSettingForm.h"
#include "registry/NetworkTable.h"
#include "registry/StoredFields.h"
#include "services/Globals.h"
#include "services/IniFiles.h"
#include "services/Messages.h"
#include "services/Utilities.h"

namespace CommandLine {
namespace {

constexpr const char* FieldEnd = "\xC2\xA7";  // "§" in UTF-8
constexpr size_t MaxPasswordLength = 20;

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// A whole number, or no value for anything else.
bool ToNumber(const std::string& text, long& value) {
    const std::string t = Trim(text);
    if (t.empty() || t.size() > 9) return false;
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return false;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
    value = std::stol(t);
    return true;
}

bool NonZero(const std::string& text) {
    long v = 0;
    return ToNumber(text, v) && v != 0;
}

void StoreDevices(const Provisioning& p) {
    const std::string location = Trim(p.Name);
    for (int n = 1; n <= MaxDevices; ++n) Devices[n].Location = location;
    const size_t count = std::min<size_t>(p.Devices.size(), MaxDevices);
    for (size_t i = 0; i < count; ++i) {
        const int16_t n = static_cast<int16_t>(i + 1);
        const std::string addressText = Trim(p.Devices[i].first);
        if (addressText.empty()) continue;
        long address = 0;
        if (!ToNumber(addressText, address) || address < 0 || address > 31) {
            Global::ShowTextMessage(TxtBadAddress, MessageStyle::Critical, TxtTitle, {static_cast<int>(n)});
            continue;
        }
        if (NetworkSettingForm::AddressAlreadyExist(static_cast<int16_t>(address), n) == -1) {
            Global::ShowTextMessage(TxtDuplicateAddress, MessageStyle::Critical, TxtTitle,
                                    {static_cast<int>(n), static_cast<int>(address)});
            continue;
        }
        long password = 0;
        if (!ToNumber(p.Devices[i].second, password)) password = 0;
        NetworkSettingForm::SetDevicesAddressValues(n, static_cast<int16_t>(address));
        DeviceRecord& d = Devices[n];
        d.Configured = -1;
        d.Enabled = -1;
        d.Address = static_cast<int16_t>(address);
        d.Password = static_cast<int32_t>(password);
        d.Location = location;
        d.LogRequest = 0;
        Global::SaveNetworkToDB();
    }
}

}  // namespace

Provisioning ParseFieldList(const std::vector<std::string>& args) {
    std::string line;
    for (size_t i = 0; i < args.size(); ++i) line += (i ? " " : "") + args[i];
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t at = line.find(FieldEnd); at != std::string::npos; at = line.find(FieldEnd, start)) {
        fields.push_back(Trim(line.substr(start, at - start)));
        start = at + 2;
    }
    // A last field without its "§" counts as well.
    if (!Trim(line.substr(start)).empty()) fields.push_back(Trim(line.substr(start)));
    auto field = [&](size_t k) { return k < fields.size() ? fields[k] : std::string(); };
    Provisioning p;
    p.BaudRate = field(0);
    p.PasswordOn = field(1);
    p.Password = field(2);
    p.Gprs = field(3);
    p.GprsCall = field(4);
    p.Name = field(5);
    p.Description = field(6);
    p.Phone = field(7);
    p.MasterDevice = field(8);
    p.Address = field(9);
    for (size_t k = 10; k < fields.size() && p.Devices.size() < MaxDevices; k += 2)
        p.Devices.emplace_back(field(k), field(k + 1));
    return p;
}

Provisioning ReadProvisioningFile(const std::string& path) {
    auto read = [&](const char* section, const std::string& key) { return Trim(Global::ReadIniString(path, section, key)); };
    Provisioning p;
    p.BaudRate = read("Connection", "BaudRate");
    p.PasswordOn = read("Connection", "PasswordOn");
    p.Password = read("Connection", "Password");
    p.Gprs = read("Connection", "GPRS");
    p.GprsCall = read("Connection", "GPRSCall");
    p.Name = read("Location", "Name");
    p.Description = read("Location", "Description");
    p.Phone = read("Location", "Phone");
    p.MasterDevice = read("Location", "MasterDevice");
    p.Address = read("Location", "Address");
    size_t last = 0;
    std::vector<std::pair<std::string, std::string>> devices(MaxDevices);
    for (int n = 1; n <= MaxDevices; ++n) {
        const std::string v = read("Network", "Device" + std::to_string(n));
        if (v.empty()) continue;
        const size_t comma = v.find(',');
        devices[n - 1] = {Trim(v.substr(0, comma)), comma == std::string::npos ? "" : Trim(v.substr(comma + 1))};
        last = static_cast<size_t>(n);
    }
    devices.resize(last);
    p.Devices = devices;
    return p;
}

void ProcessCommandLine(const std::vector<std::string>& args) {
    if (args.empty()) return;
    if (args[0] == "-C" || args[0] == "-c") {
        const std::string path = args.size() > 1 ? args[1] : std::string();
        if (path.empty() || !Global::FileExists(path)) {
            Global::ShowTextMessage(TxtFileMissing, MessageStyle::Critical, TxtTitle, {path});
            return;
        }
        Provision(ReadProvisioningFile(path));
        return;
    }
    Provision(ParseFieldList(args));
}

void Provision(const Provisioning& p) {
    ResetNetworkData();
    ParseConnectionFields(p.BaudRate, p.PasswordOn, p.Password, p.Gprs, p.GprsCall);
    long master = 100;
    const std::string masterText = Trim(p.MasterDevice);
    if (!masterText.empty() && (!ToNumber(masterText, master) || master < 0 || master > 100)) master = 100;
    StoreLocation(Trim(p.Name), Trim(p.Description), Trim(p.Phone), masterText, static_cast<int16_t>(master),
                  Trim(p.Address));
    StoreDevices(p);
}

void ResetNetworkData() {
    Global::DeleteAllLocations();
    Global::ResetNetworkTable();
    NetworkSettingForm::LoadAddressSettings();
}

void StoreLocation(const std::string& name, const std::string& description, const std::string& phone,
                   const std::string& masterText, int16_t masterNo, const std::string& address) {
    LocationRecord& l = Locations[2];
    l.LocNo = 1;
    l.Name = name;
    l.Description = description;
    l.Phone = phone;
    l.Address = address;
    l.MasterNo = masterText.empty() ? int16_t{100} : masterNo;
    Global::RenameNetworkLocation(Locations[1].Name, name);
    Global::SaveLocationsToDB();
}

void ParseConnectionFields(const std::string& baudRate, const std::string& passwordOn, const std::string& password,
                           const std::string& gprs, const std::string& gprsCall) {
    long baud = 0;
    if (ToNumber(baudRate, baud) && (baud == 1200 || baud == 2400 || baud == 4800 || baud == 9600 || baud == 19200))
        BaudRate = static_cast<int32_t>(baud);
    else if (!Trim(baudRate).empty())
        Global::ShowTextMessage(TxtBadBaudRate, MessageStyle::Exclamation, TxtTitle, {Trim(baudRate)});
    CelvoxLink = -1;
    CelvoxLinkPasswordOn = NonZero(passwordOn) ? -1 : 0;
    CelvoxLinkPassword = password.substr(0, std::min(password.size(), MaxPasswordLength));
    CommMode = NonZero(gprs) ? 5 : 2;
    try {
        auto db = Registry::OpenNetworkDatabase();
        db->Execute("UPDATE NetConfig SET CelvoxPwd = ?, EnablePwd = ?, baudrate = ? "
                    "WHERE rowid = (SELECT min(rowid) FROM NetConfig)",
                    {CelvoxLinkPassword, CelvoxLinkPasswordOn != 0 ? -1 : 0, static_cast<long long>(BaudRate)});
    } catch (const std::exception&) {
        // The values stay in memory and are written with the rest at exit.
    }
    const bool call = NonZero(gprsCall);
    AppState::GprsCall = call ? "1" : "0";
    if (Global::FileExists(ProgramIniPath())) Black::WriteIniValue("Internet", "GPRSCall", call ? "1" : "0", ProgramIniPath());
}

}  // namespace CommandLine
