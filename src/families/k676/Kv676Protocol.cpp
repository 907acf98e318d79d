/*
 * Turns setting values into the fixed-width fields of set commands and takes the controller's
 * answers apart. On the way out, SetField formats the value with FormatSetValue and lets the
 * family engine build the payload, or else has BuildSetPayload append the checksum. On the way in,
 * Decode cuts the display image out by length and leaves other answers to NativeProtocol, while
 * CheckData verifies the same kind of checksum and removes it.
 */
#include "families/k676/Kv676Protocol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "registry/FamilyDescriptor.h"
#include "services/IniFiles.h"
#include "platform/AnsiText.h"
#include "platform/TextHelpers.h"

namespace {

// Codes whose answers carry no checksum.
bool ChecksumExempt(int code) {
    switch (code) {
    case 6: case 7: case 8: case 10: case 25: case 40: case 43: return true;
    default: return false;
    }
}

}  // namespace

// For "01" the bytes 30h and 31h add up to 61h, and XOR FFh gives "9E". An empty text gives "FF".
std::string Kv676Protocol::Checksum(const std::string& text) {
    unsigned sum = 0;
    for (unsigned char c : text) sum = (sum + c) & 0xFFu;
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", (sum ^ 0xFFu) & 0xFFu);
    return buf;
}

std::string Kv676Protocol::FormatSetValue(int device, int entry, const Variant& value) const {
    const CommandEntry& e = CommandTable.at(device).at(entry);
    switch (e.ValueType) {
    case 4: {
        // The value is an index into the entry's options; an index outside them leaves the option
        // empty, so the field is "+0" and padding alone.
        long long index = std::llround(value.ToDouble());
        std::string option = index >= 0 && index < static_cast<long long>(e.Options.size())
                                 ? e.Options[static_cast<size_t>(index)]
                                 : std::string();
        return "+0" + PadLeft(option, '*', 7);
    }
    case 5:
        return PadLeft(value.ToText(), '*', static_cast<size_t>(std::max<int>(0, e.Digits)));
    default: {
        std::optional<double> number = value.ToNumber();
        if (!number) throw std::invalid_argument("type mismatch: the value is no number");
        // The sign is written apart, so the digits come from the absolute scaled value: 12.5 with
        // a scale of 10 becomes "+00000125", and -12.5 becomes "-00000125". Zero counts as
        // positive.
        std::string digits = NumberText(std::fabs(*number * e.Scale));
        return (*number >= 0 ? "+0" : "-0") + PadLeft(digits, '0', 7);
    }
    }
}

std::string Kv676Protocol::BuildSetPayload(int device, int templateEntry, int settingEntry, std::string& valueText) {
    const CommandEntry& e = CommandTable.at(device).at(settingEntry);
    // The separator is changed before the sum is taken, because the checksum has to cover the
    // value text exactly as it is sent.
    if (e.ValueType == 3) Global::ToDotDecimal(valueText);
    std::string summed = TextHelpers::TwoDigits(Devices.at(device).Address) + CommandTemplates.at(device).at(templateEntry).Mnemonic + e.CodeText.ToText() + valueText;
    // The sum is over the bytes that go on the line.
    return valueText + Checksum(AnsiText::FromUtf8(summed));
}

std::string Kv676Protocol::PasswordField(int templateEntry, const Variant& value) const {
    long long n = std::llround(value.ToDouble());
    // A negative number gets a width of 6 so that five digits remain after the sign: 42 gives
    // "00042", -42 gives "-00042". The width is a minimum, so longer numbers are not cut.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", n < 0 ? 6 : 5, n);
    return std::string(buf) + (templateEntry == 19 ? "Onn" : templateEntry == 20 ? "Off" : "");
}

std::string Kv676Protocol::SetField(int device, int templateEntry, int code, const Variant& value,
                                    QueuedCommand& command) const {
    std::string field = FormatSetValue(device, code, value);
    // The request keeps the bare field, without the checksum that the payload adds.
    command.ReqValue = Variant(field);
    // The family may build the payload its own way.
    Registry::FamilyEngine& family = *Registry::FamilyOfDevice(device).Engine;
    if (auto own = family.SetPayload(static_cast<int16_t>(device), templateEntry, code, field)) return *own;
    return BuildSetPayload(device, templateEntry, code, field);
}

bool Kv676Protocol::IsSingleAnswer(char c) const {
    return NativeProtocol::IsSingleAnswer(c) || c == AnswerCode::Invalid;
}

bool Kv676Protocol::CheckData(std::string& data, const QueuedCommand& command) const {
    if (ChecksumExempt(command.Code)) return true;
    // The comparison is with upper-case digits. On a mismatch data is left as received; a bare
    // "FF" passes and leaves empty data.
    if (data.size() < 2 || data.substr(data.size() - 2) != Checksum(data.substr(0, data.size() - 2))) return false;
    data.erase(data.size() - 2);
    return true;
}

int Kv676Protocol::ReadLimitMs(const QueuedCommand& command) const {
    if (command.Code == ImageCode) return ImageReadMs;
    // The save commits the edit transaction and goes out once: the controller
    // may have committed it without its answer arriving, and a second save
    // outside a transaction is an error to it.
    if (command.Type == TemplateType::SettingsSave) return std::max<int>(command.TimeoutMs, 1);
    return 0;
}

DecodedAnswer Kv676Protocol::Decode(const std::string& received, const PendingRequest& request) const {
    if (request.command.Code != ImageCode) return NativeProtocol::Decode(received, request);
    // The image may hold any byte, STX and ETX too: it is taken by its length.
    DecodedAnswer out;
    // Two address characters, if any, and one start byte come before the image, and one end byte
    // follows: 1029 bytes with an address, 1027 without.
    size_t head = request.addressed ? 2 : 0;
    if (received.size() >= head + 1 + ImageBytes + 1) {
        out.complete = true;
        out.answer = received.substr(head + 1, ImageBytes);
        // Taken whole: what follows it is another answer.
        out.consumed = head + 1 + ImageBytes + 1;
    }
    return out;
}

Identity Kv676Protocol::ParseIdentity(const std::string& text) const {
    Identity id;
    id.Refused = text.size() == 1;
    // The check on from keeps substr from throwing on a short text: seven characters give a model,
    // a two-character variant and an empty firmware.
    auto part = [&](size_t from, size_t n) { return from < text.size() ? text.substr(from, n) : std::string(); };
    id.Model = TextHelpers::Trim(part(0, 5), " ");
    id.Variant = TextHelpers::Trim(part(5, 4), " ");
    id.Firmware = part(9, 2);
    return id;
}
