// The provisioning parsers of the command line: the "§" field list (the
// arguments as the shell gives them) and the `-C` file. Whatever they are
// given, they return trimmed texts and at most 31 devices, and a field list
// made again from what the list gave reads back the same. The check of the
// whole input (CheckProvisioning) either refuses it or keeps values that are
// cut to their limits, and what it keeps, checked again, it keeps unchanged.
//
// The input: byte 0 even: the arguments, separated by NUL bytes; odd: the
// contents of a provisioning file.
#include <cctype>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Ini.h"
#include "app/CommandLine.h"
#include "registry/DeviceRecord.h"

namespace {

const std::string FieldEnd = "\xC2\xA7";

bool Trimmed(const std::string& s) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    return s.empty() || (!blank(s.front()) && !blank(s.back()));
}

std::vector<std::string> Texts(const CommandLine::Provisioning& p) {
    std::vector<std::string> t{p.BaudRate, p.PasswordOn, p.Password, p.Gprs,          p.GprsCall,
                               p.Name,     p.Description, p.Phone,  p.MasterDevice, p.Address};
    for (const auto& [address, password] : p.Devices) {
        t.push_back(address);
        t.push_back(password);
    }
    return t;
}

void CheckShape(const CommandLine::Provisioning& p, const char* form) {
    Fuzz::Check(p.Devices.size() <= static_cast<size_t>(MaxDevices), std::string(form) + ": at most 31 devices");
    for (const std::string& t : Texts(p)) Fuzz::Check(Trimmed(t), std::string(form) + ": trimmed texts");
}

// The check of the whole input, and the check of what it keeps.
void CheckChecked(const CommandLine::Provisioning& p, bool fromFile) {
    const CommandLine::Checked c = CommandLine::CheckProvisioning(p, fromFile);
    if (c.Refused) return;
    const CommandLine::Provisioning& v = c.Values;
    Fuzz::Check(!v.Name.empty(), "check: a kept location has a name");
    Fuzz::Check(v.Devices.size() <= static_cast<size_t>(MaxDevices), "check: at most 31 devices kept");
    for (const std::string& t : Texts(v))
        Fuzz::Check(Platform::CountChars(t) <= Platform::ProfileValueChars, "check: texts cut to their limit");
    Fuzz::Check(Platform::CountChars(v.Password) <= 20, "check: the cellular password cut to 20");
    // Checked again, with the input's form as it was, nothing more is cut or left out.
    CommandLine::Provisioning again = v;
    again.EndedFields = p.EndedFields;
    again.File = p.File;
    again.State = p.State;
    again.HasLocationSection = p.HasLocationSection;
    again.HasNetworkSection = p.HasNetworkSection;
    const CommandLine::Checked second = CommandLine::CheckProvisioning(again, fromFile);
    Fuzz::Check(!second.Refused, "check: what it keeps is not refused when checked again");
    Fuzz::Check(Texts(second.Values) == Texts(v), "check: what it keeps is kept unchanged when checked again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::SetUpOnce();
    Fuzz::Input in(data, size);
    if (in.Byte() % 2 == 0) {
        std::vector<std::string> args;
        while (!in.Empty()) args.push_back(in.Until('\0'));
        const CommandLine::Provisioning p = CommandLine::ParseFieldList(args);
        CheckShape(p, "field list");
        for (const std::string& t : Texts(p))
            Fuzz::Check(t.find(FieldEnd) == std::string::npos, "field list: no field holds its end mark");
        // The list made again from the fields reads back the same.
        std::string again;
        for (const std::string& t : Texts(p)) again += t + FieldEnd;
        const CommandLine::Provisioning q = CommandLine::ParseFieldList({again});
        Fuzz::Check(Texts(q) == Texts(p), "field list: made again, it reads back the same");
        CheckChecked(p, false);
    } else {
        const std::string path = Fuzz::WriteFile("provision.ini", in.Rest());
        const CommandLine::Provisioning p = CommandLine::ReadProvisioningFile(path);
        CheckShape(p, "file");
        for (const auto& device : p.Devices)
            Fuzz::Check(device.first.find(',') == std::string::npos, "file: an address holds no comma");
        CheckChecked(p, true);
    }
    return 0;
}
