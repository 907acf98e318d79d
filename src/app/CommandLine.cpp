/*
 * Turns the start-up arguments into stored site settings in three stages: read, check, store. Both
 * readers fill the same Provisioning structure, so everything after them works alike for a file
 * and for a field list. CheckProvisioning builds a second, cleaned copy and a problem list without
 * storing anything, and only that copy reaches Provision. Storing begins with a reset, because the
 * connection, location and device steps write into the emptied tables. The usage output is a
 * separate path that needs just the language texts.
 */
#include "app/CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <ostream>
#include <set>

#include "engine/Trace.h"
#include "links/ModemLinkState.h"
#include "platform/AnsiText.h"
#include "platform/Database.h"
#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "registry/DeviceRecord.h"
#include "registry/LocationTable.h"
#include "registry/NetConfig.h"
#include "app/NetworkSettingForm.h"
#include "registry/NetworkTable.h"
#include "registry/StoredFields.h"
#include "services/Globals.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"
#include "services/Utilities.h"
#include "platform/TextHelpers.h"

namespace CommandLine {
namespace {
using TextHelpers::Trim;
using TextHelpers::Lower;

// Two bytes long; ParseFieldList steps over it with a plain 2, so both must change together.
constexpr const char* FieldEnd = "\xC2\xA7";  // "§" in UTF-8
constexpr int MaxPasswordChars = 20;
// Five connection fields and five location fields; the device pairs start at index 10.
constexpr size_t FixedFields = 10;
// A provisioning file holds a few dozen short lines; anything far larger is
// something else and is not read.
constexpr off_t MaxFileSize = 1 << 20;
// Values quoted in a message are cut to this many characters.
constexpr int ShownChars = 40;
// Unknown keys named in a message; the rest are counted.
constexpr size_t ShownKeys = 10;

// A whole number, or no value for anything else.
bool ToNumber(const std::string& text, long& value) {
    // The value is written only on success, so a caller's preset default survives a text that is
    // no number.
    const std::string t = Trim(text);
    // Nine characters at most, sign included, keep the result within a 32-bit long, so stol below
    // cannot throw: 999999999 passes, a tenth digit is refused.
    if (t.empty() || t.size() > 9) return false;
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    // A lone sign has no digits to convert.
    if (i == t.size()) return false;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
    value = std::stol(t);
    return true;
}

// Empty text and text that is no number count as zero: "1" and "-1" give true, "0", "" and "yes"
// give false.
bool NonZero(const std::string& text) {
    long v = 0;
    return ToNumber(text, v) && v != 0;
}

// Asked by the check and again when storing, so both accept the same rates.
bool SupportedBaudRate(long baud) {
    return baud == 1200 || baud == 2400 || baud == 4800 || baud == 9600 || baud == 19200;
}

// A value as a message quotes it.
std::string Shown(const std::string& value) {
    const std::string cut = Platform::CutToChars(value, ShownChars);
    return cut.size() < value.size() ? cut + "..." : cut;
}

// The number N of a key "DeviceN" (N from 1, no leading zero), or 0.
long DeviceKeyNumber(const std::string& key) {
    const std::string prefix = "device";
    const std::string k = Lower(key);
    // A number above 31 is given back as it is, so that the caller can tell a device too many from
    // an unknown key: "DEVICE7" gives 7, "Device40" gives 40, "Device07" gives 0.
    if (k.rfind(prefix, 0) != 0 || k.size() == prefix.size() || k[prefix.size()] == '0') return 0;
    long n = 0;
    const std::string digits = k.substr(prefix.size());
    // Digits are tested first because ToNumber also takes signs and surrounding blanks, which
    // would let "Device+5" through as device 5.
    if (digits.find_first_not_of("0123456789") != std::string::npos || !ToNumber(digits, n)) return 0;
    return n;
}

// The keys of the three sections of the file that the program reads.
const std::vector<std::pair<const char*, std::vector<std::string>>>& KnownKeys() {
    // The list for Network stays empty because its keys are numbered; DeviceKeyNumber judges them
    // instead.
    static const std::vector<std::pair<const char*, std::vector<std::string>>> keys = {
        {"Connection", {"BaudRate", "PasswordOn", "Password", "GPRS", "GPRSCall"}},
        {"Location", {"Name", "Description", "Phone", "MasterDevice", "Address"}},
        {"Network", {}},
    };
    return keys;
}

// The checks of the values, one rule each; they add their problems to out and
// give back what is stored.
class ValueCheck {
public:
    // Keeps a reference, so the list must outlive the object. One object serves a whole input,
    // since the addresses already taken are remembered from one Device call to the next.
    explicit ValueCheck(std::vector<Problem>& out) : out_(out) {}

    // Texts are cut as the profile functions cut every value of a file.
    std::string Text(const char* field, const std::string& value, int limit = Platform::ProfileValueChars) {
        const std::string cut = Trim(Platform::CutToChars(value, limit));
        // The length is measured on the value before trimming, so blanks around the text count
        // towards the limit. The limit is passed twice because the message names it twice.
        if (Platform::CountChars(value) > limit)
            out_.push_back({TxtTextCut, {field, std::to_string(limit), std::to_string(limit)}});
        return cut;
    }

    std::string Flag(const char* field, const std::string& value) {
        long v = 0;
        // An empty value passes silently and later reads as off. "2" is kept as written, while
        // "yes" is reported and becomes "0".
        if (value.empty() || ToNumber(value, v)) return value;
        out_.push_back({TxtNotANumber, {field, Shown(value)}});
        return "0";
    }

    std::string BaudRate(const std::string& value) {
        long baud = 0;
        if (value.empty() || (ToNumber(value, baud) && SupportedBaudRate(baud))) return value;
        out_.push_back({TxtBadBaudRate, {Shown(value)}});
        // An empty rate makes ParseConnectionFields leave the current one in force, just as when
        // none was given.
        return {};
    }

    std::string Master(const std::string& value) {
        long master = 0;
        // The range is wider than that of the devices, 0 to 31; StoreLocation uses 100 when no
        // master is given.
        if (value.empty() || (ToNumber(value, master) && master >= 0 && master <= 100)) return value;
        out_.push_back({TxtBadMaster, {Shown(value)}});
        return {};
    }

    // Device n's address and password, or an empty address when it is left out.
    std::pair<std::string, std::string> Device(int n, const std::pair<std::string, std::string>& device) {
        const std::string addressText = Trim(device.first);
        // Without an address the device counts as not given: no problem is reported, even if a
        // password stands beside it.
        if (addressText.empty()) return {};
        long address = 0, password = 0;
        // This range test must come before the look-up below, which uses the address as an index
        // into 32 entries.
        if (!ToNumber(addressText, address) || address < 0 || address > 31) {
            out_.push_back({TxtBadAddress, {std::to_string(n)}});
            return {};
        }
        if (used_[static_cast<size_t>(address)]) {
            out_.push_back({TxtDuplicateAddress, {std::to_string(n), std::to_string(address)}});
            return {};
        }
        const std::string passwordText = Trim(device.second);
        if (!passwordText.empty() && !ToNumber(passwordText, password)) {
            out_.push_back({TxtBadPassword, {std::to_string(n)}});  // the password itself is never shown
            return {};
        }
        // Taken only once the password has passed too, so a refused device does not block its
        // address: with "5,abc" for device 1 and "5,12" for device 2, the second is stored.
        used_[static_cast<size_t>(address)] = true;
        return {addressText, passwordText.empty() ? "0" : passwordText};
    }

private:
    std::vector<Problem>& out_;
    std::array<bool, 32> used_{};
};

// Problems of the input's form: when there is one, nothing else is looked at.
std::vector<Problem> FormProblems(const Provisioning& p, bool fromFile) {
    std::vector<Problem> out;
    if (!fromFile) {
        // Counts only the fields that were closed: nine closed fields and an unclosed tenth give 9
        // and are refused.
        if (p.EndedFields < FixedFields) out.push_back({TxtTooFewFields, {std::to_string(p.EndedFields)}});
        return out;
    }
    switch (p.State) {
    case Provisioning::FileState::Missing: out.push_back({TxtFileMissing, {p.File}}); break;
    case Provisioning::FileState::NotAFile: out.push_back({TxtNotAFile, {p.File}}); break;
    case Provisioning::FileState::TooLarge: out.push_back({TxtFileTooLarge, {p.File}}); break;
    case Provisioning::FileState::Read:
        if (!p.HasLocationSection && !p.HasNetworkSection) out.push_back({TxtNoSection, {p.File}});
        break;
    }
    // Reported next to any problem of the file itself, so one message names both.
    if (!p.StrayArguments.empty()) {
        std::string stray;
        for (const auto& a : p.StrayArguments) stray += (stray.empty() ? "" : " ") + a;
        out.push_back({TxtStrayArguments, {Shown(stray)}});
    }
    return out;
}

void StoreDevices(const Provisioning& p) {
    const std::string location = p.Name;
    // Slots count from 1, and each gets the location's name, whether or not a device is given for
    // it.
    for (int n = 1; n <= MaxDevices; ++n) Devices[n].Location = location;
    const size_t count = std::min<size_t>(p.Devices.size(), MaxDevices);
    for (size_t i = 0; i < count; ++i) {
        const int16_t n = static_cast<int16_t>(i + 1);
        long address = 0, password = 0;
        // The position in the list is the device number, so an emptied entry is passed over
        // without moving those after it.
        if (!ToNumber(p.Devices[i].first, address)) continue;  // left out by the check
        ToNumber(p.Devices[i].second, password);
        // The check has left out every address used twice; the address list agrees.
        if (NetworkSettingForm::AddressAlreadyExist(static_cast<int16_t>(address), n) == -1) continue;
        // The address list is updated before the next round, whose duplicate test asks that same
        // dialog class.
        NetworkSettingForm::SetDevicesAddressValues(n, static_cast<int16_t>(address));
        DeviceRecord& d = Devices[n];
        // Flags are stored as -1 for true, as elsewhere in these settings.
        d.Configured = -1;
        d.Enabled = -1;
        d.Address = static_cast<int16_t>(address);
        d.Password = static_cast<int32_t>(password);
        d.Location = location;
        Core::ChooseLogging(d, false);
        Global::SaveNetworkToDB();
    }
}

void ShowProblems(const Checked& checked) {
    std::string prompt = LanguageTexts(checked.Refused ? TxtNothingChanged : TxtNotAllStored);
    for (const Problem& problem : checked.Problems) {
        std::vector<Set671::MessageValue> values(problem.Values.begin(), problem.Values.end());
        // Each problem starts a new line with a carriage return; StreamBoxes turns these into line
        // feeds for a terminal.
        prompt += "\r" + Set671::FormatMessage(LanguageTexts(problem.Text), values);
    }
    Platform::MsgBox(prompt, checked.Refused ? MessageStyle::Critical : MessageStyle::Exclamation,
                     LanguageTexts(TxtTitle));
}

// Message boxes written to a stream, for the usage printed before any window.
class StreamBoxes : public Platform::MessageBoxService {
public:
    // Installs itself for its own lifetime. The destructor leaves no service installed rather than
    // restoring an earlier one, so objects of this type must not be nested.
    explicit StreamBoxes(std::ostream& out) : out_(out) { Platform::SetMessageBoxService(this); }
    ~StreamBoxes() override { Platform::SetMessageBoxService(nullptr); }
    int Show(const std::string& prompt, int style, const std::string&) override {
        std::string text = prompt;
        std::replace(text.begin(), text.end(), '\r', '\n');
        out_ << text << "\n";
        // Nobody is asked: the caller gets the default answer of the box's style at once.
        return Platform::DefaultAnswer(style);
    }

private:
    std::ostream& out_;
};

}  // namespace

Provisioning ParseFieldList(const std::vector<std::string>& args) {
    std::string line;
    // The shell splits a name at its blanks, so "Site" and "One§" must be joined again before the
    // fields are cut out.
    for (size_t i = 0; i < args.size(); ++i) line += (i ? " " : "") + args[i];
    // Arguments typed in an 8-bit terminal are the ANSI code page's text.
    line = AnsiText::AsUtf8(line);
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t at = line.find(FieldEnd); at != std::string::npos; at = line.find(FieldEnd, start)) {
        fields.push_back(Trim(line.substr(start, at - start)));
        // Past both bytes of the mark; after the loop, start points at whatever follows the last
        // one.
        start = at + 2;
    }
    Provisioning p;
    // Taken before an unclosed last field is added, because the check of the ten fixed fields
    // wants closed ones only.
    p.EndedFields = fields.size();
    // A last field without its "§" counts as well.
    if (!Trim(line.substr(start)).empty()) fields.push_back(Trim(line.substr(start)));
    // Reading past the end gives an empty text, so a short list or a device without a password
    // needs no special case.
    auto field = [&](size_t k) { return k < fields.size() ? fields[k] : std::string(); };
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
    // Fields 10 and 11 are device 1's address and password, 12 and 13 device 2's, up to 70 and 71
    // for device 31. Later pairs are counted only if they have an address.
    for (size_t k = FixedFields; k < fields.size(); k += 2) {
        if (p.Devices.size() < MaxDevices)
            p.Devices.emplace_back(field(k), field(k + 1));
        else if (!field(k).empty())
            ++p.DevicesPastLast;
    }
    return p;
}

Provisioning ReadProvisioningFile(const std::string& path) {
    Provisioning p;
    p.File = path;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        // Only a name that leads nowhere is missing; a link that leads to
        // itself or a folder that may not be entered is there but cannot be read.
        p.State = path.empty() || errno == ENOENT || errno == ENOTDIR ? Provisioning::FileState::Missing
                                                                       : Provisioning::FileState::NotAFile;
        return p;
    }
    // Folders, pipes and devices are turned away before anything tries to read them.
    if (!S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0) {
        p.State = Provisioning::FileState::NotAFile;
        return p;
    }
    if (st.st_size > MaxFileSize) {
        p.State = Provisioning::FileState::TooLarge;
        return p;
    }
    // Whole values: the check cuts them as the other form's, and tells.
    auto raw = [&](const std::string& section, const std::string& key) {
        std::string value;
        // The limit is one more than the largest file accepted, so no value can be cut here.
        Platform::ReadProfileString(path, section, key, "", value, static_cast<int>(MaxFileSize) + 1);
        return value;
    };
    // A value with a NUL byte is cut there, and that is told.
    auto read = [&](const std::string& section, const std::string& key) {
        const std::string value = raw(section, key);
        if (value.find('\0') != std::string::npos) p.CutAtNul.push_back(key);
        return Trim(Global::CutAtNul(value));
    };
    // Taken from the section names, not from the values, so a section without keys still counts as
    // present.
    for (const std::string& section : Platform::ProfileSectionNames(path)) {
        p.HasLocationSection = p.HasLocationSection || Lower(section) == "location";
        p.HasNetworkSection = p.HasNetworkSection || Lower(section) == "network";
    }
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

    std::set<std::string> seen;
    std::set<long> pastLast;
    for (const auto& [section, keys] : KnownKeys()) {
        for (const std::string& key : Platform::ProfileSectionKeys(path, section)) {
            // A key repeated in its section, in whatever case, is looked at once; otherwise it
            // would be named twice among the unknown ones.
            if (!seen.insert(Lower(section) + "/" + Lower(key)).second) continue;
            bool known = std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return Lower(k) == Lower(key); });
            const long n = Lower(section) == "network" ? DeviceKeyNumber(key) : 0;
            // Uses raw, not read, so that a device left out anyway adds nothing to the NUL list.
            // An empty value is not counted, and the set holds each number once.
            if (n > MaxDevices && !Trim(Global::CutAtNul(raw(section, key))).empty()) pastLast.insert(n);
            if (!known && n == 0) p.UnknownKeys.push_back("[" + std::string(section) + "] " + key);
        }
    }
    p.DevicesPastLast = pastLast.size();
    size_t last = 0;
    // All 31 places exist at first so that gaps keep their numbers, then the list is cut after the
    // last one used: Device1 and Device3 alone give three entries, the second empty.
    std::vector<std::pair<std::string, std::string>> devices(MaxDevices);
    for (int n = 1; n <= MaxDevices; ++n) {
        const std::string v = read("Network", "Device" + std::to_string(n));
        if (v.empty()) continue;
        const size_t comma = v.find(',');
        // Split at the first comma: "5, 1234" gives address 5 and password 1234, while "5" gives
        // an empty password, which the check turns into "0".
        devices[n - 1] = {Trim(v.substr(0, comma)), comma == std::string::npos ? "" : Trim(v.substr(comma + 1))};
        last = static_cast<size_t>(n);
    }
    devices.resize(last);
    p.Devices = devices;
    return p;
}

Checked CheckProvisioning(const Provisioning& p, bool fromFile) {
    Checked c;
    c.Problems = FormProblems(p, fromFile);
    // A form problem ends the check here with empty Values, which must not be stored.
    if (!c.Problems.empty()) {
        c.Refused = true;
        return c;
    }
    for (const std::string& key : p.CutAtNul) c.Problems.push_back({TxtCutAtNul, {key}});
    // Writes into the same list, so the order of the calls below is the order of the lines in the
    // message.
    ValueCheck check(c.Problems);
    Provisioning& v = c.Values;
    v.BaudRate = check.BaudRate(Trim(p.BaudRate));
    v.PasswordOn = check.Flag("PasswordOn", Trim(p.PasswordOn));
    v.Password = check.Text("Password", p.Password, MaxPasswordChars);
    v.Gprs = check.Flag("GPRS", Trim(p.Gprs));
    v.GprsCall = check.Flag("GPRSCall", Trim(p.GprsCall));
    v.Name = check.Text("Name", p.Name);
    if (v.Name.empty()) {
        c.Problems.push_back({TxtNoName, {}});
        // Refused, yet the remaining values are still checked, so the operator sees all their
        // problems in one message.
        c.Refused = true;
    }
    v.Description = check.Text("Description", p.Description);
    v.Phone = check.Text("Phone", p.Phone);
    v.MasterDevice = check.Master(Trim(p.MasterDevice));
    v.Address = check.Text("Address", p.Address);
    const size_t count = std::min<size_t>(p.Devices.size(), MaxDevices);
    // A left-out device is added as an empty pair, which keeps the later ones at their own
    // numbers.
    for (size_t i = 0; i < count; ++i) v.Devices.push_back(check.Device(static_cast<int>(i + 1), p.Devices[i]));
    // Adds the devices the reader counted to those in the list beyond 31, so a longer list from
    // another caller is reported too.
    const size_t pastLast = p.DevicesPastLast + (p.Devices.size() - count);
    if (pastLast > 0) c.Problems.push_back({TxtTooManyDevices, {std::to_string(pastLast)}});
    if (!p.UnknownKeys.empty()) {
        std::string keys;
        for (size_t i = 0; i < p.UnknownKeys.size() && i < ShownKeys; ++i)
            keys += (i ? ", " : "") + Shown(p.UnknownKeys[i]);
        // The bracket holds the total, not the rest: twelve unknown keys show ten names and then
        // (12).
        if (p.UnknownKeys.size() > ShownKeys) keys += ", ... (" + std::to_string(p.UnknownKeys.size()) + ")";
        c.Problems.push_back({TxtUnknownKeys, {keys}});
    }
    return c;
}

bool IsHelpRequest(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "-h" || args[0] == "--help");
}

int PrintUsage(std::ostream& out, std::ostream& err) {
    // Must stand before the language checks, whose messages would otherwise not reach the error
    // stream.
    StreamBoxes boxes(err);
    if (Global::CheckLanguageIniExists() == 0) return 1;
    Global::ReadProductIniSettings();
    if (!Menu::LoadLanguageList()) return 1;
    Global::LoadLanguageTexts();
    for (int n = TxtUsageFirst; n <= TxtUsageLast; ++n) {
        std::string line = LanguageTexts(n);
        if (line.empty()) continue;
        // The texts hold a backslash followed by n as two characters; each pair becomes one real
        // line break.
        for (size_t at = line.find("\\n"); at != std::string::npos; at = line.find("\\n", at + 1)) line.replace(at, 2, "\n");
        out << line << "\n";
    }
    out.flush();
    return 0;
}

void ProcessCommandLine(const std::vector<std::string>& args) {
    if (args.empty() || IsHelpRequest(args)) return;
    const bool fromFile = args[0] == "-C" || args[0] == "-c";
    Provisioning input;
    if (fromFile) {
        // With no file name the path is empty, which reads as a missing file and is refused.
        input = ReadProvisioningFile(args.size() > 1 ? args[1] : std::string());
        if (args.size() > 2) input.StrayArguments.assign(args.begin() + 2, args.end());
    } else {
        input = ParseFieldList(args);
    }
    const Checked checked = CheckProvisioning(input, fromFile);
    // A refused input stores nothing; an accepted one is stored first and its problems are told
    // afterwards.
    if (!checked.Refused) Provision(checked.Values);
    if (!checked.Problems.empty()) ShowProblems(checked);
}

void Provision(const Provisioning& p) {
    // First, because it deletes the locations and resets the Network rows that the next steps
    // fill.
    ResetNetworkData();
    ParseConnectionFields(p.BaudRate, p.PasswordOn, p.Password, p.Gprs, p.GprsCall);
    long master = 100;
    // Checked again for callers that bring unchecked values: anything but a number from 0 to 100
    // becomes 100.
    if (!p.MasterDevice.empty() && (!ToNumber(p.MasterDevice, master) || master < 0 || master > 100)) master = 100;
    StoreLocation(p.Name, p.Description, p.Phone, p.MasterDevice, static_cast<int16_t>(master), p.Address);
    StoreDevices(p);
}

void ResetNetworkData() {
    Global::DeleteAllLocations();
    Global::ResetNetworkTable();
    // After the table reset, so that StoreDevices compares new addresses with the reloaded list,
    // not with the earlier site's.
    NetworkSettingForm::LoadAddressSettings();
}

void StoreLocation(const std::string& name, const std::string& description, const std::string& phone,
                   const std::string& masterText, int16_t masterNo, const std::string& address) {
    // Slot 1 belongs to the reserved location, so location number 1 lives in slot 2.
    LocationRecord& l = Locations[2];
    l.LocNo = 1;
    l.Name = name;
    l.Description = description;
    l.Phone = phone;
    l.Address = address;
    // An empty text wins over masterNo, whatever number was passed with it.
    l.MasterNo = masterText.empty() ? int16_t{100} : masterNo;
    Global::RenameNetworkLocation(Locations[1].Name, name);
    Global::SaveLocationsToDB();
}

void ParseConnectionFields(const std::string& baudRate, const std::string& passwordOn, const std::string& password,
                           const std::string& gprs, const std::string& gprsCall) {
    long baud = 0;
    // Otherwise BaudRate is left alone, and the update below writes the current rate back.
    if (ToNumber(baudRate, baud) && SupportedBaudRate(baud)) BaudRate = static_cast<int32_t>(baud);
    // The settings in memory are changed before the database is opened, so they hold even if the
    // write fails.
    CelvoxLink = -1;
    CelvoxLinkPasswordOn = NonZero(passwordOn) ? -1 : 0;
    CelvoxLinkPassword = Platform::CutToChars(password, MaxPasswordChars);
    // A non-zero GPRS value selects mode 5, everything else mode 2; StoredMode below derives the
    // stored interface from it.
    CommMode = NonZero(gprs) ? 5 : 2;
    try {
        auto db = Registry::OpenNetworkDatabase();
        // The interface too: a copy ended before its orderly exit starts
        // again on the remote unit, never on the local line.
        db->Execute("UPDATE NetConfig SET CelvoxPwd = ?, EnablePwd = ?, baudrate = ?, rsinterface = ? "
                    "WHERE rowid = (SELECT min(rowid) FROM NetConfig)",
                    {CelvoxLinkPassword, CelvoxLinkPasswordOn != 0 ? -1 : 0, static_cast<long long>(BaudRate),
                     static_cast<int>(Registry::StoredMode(CommMode, CelvoxLink))});
    } catch (const std::exception&) {
        Trace::GaveUp("writing the command line's connection settings now");
        // The values stay in memory and are written with the rest at exit.
    }
    const bool call = NonZero(gprsCall);
    GprsCall = call ? "1" : "0";
    // Written only if the settings file is already there; GprsCall in memory is set either way.
    if (Global::FileExists(ProgramIniPath())) Black::WriteIniValue("Internet", "GPRSCall", call ? "1" : "0", ProgramIniPath());
}

}  // namespace CommandLine
