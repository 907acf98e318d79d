// The provisioning parsers of the command line: the "§" field list (the
// arguments as the shell gives them) and the `-C` file. Whatever they are
// given, they return trimmed texts and at most 31 devices, and a field list
// made again from what the list gave reads back the same.
//
// The input: byte 0 even: the arguments, separated by NUL bytes; odd: the
// contents of a provisioning file.
#include <cctype>
#include <string>
#include <vector>

#include "FuzzSupport.h"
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
    } else {
        const std::string path = Fuzz::WriteFile("provision.ini", in.Rest());
        const CommandLine::Provisioning p = CommandLine::ReadProvisioningFile(path);
        CheckShape(p, "file");
        for (const auto& device : p.Devices)
            Fuzz::Check(device.first.find(',') == std::string::npos, "file: an address holds no comma");
    }
    return 0;
}
