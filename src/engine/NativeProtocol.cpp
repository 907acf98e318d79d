#include "engine/NativeProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/Dispatch.h"
#include "registry/FamilyDescriptor.h"

#include "platform/AnsiText.h"
#include "platform/TextHelpers.h"

namespace {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }


// Characters from1.. (1-based) of s, at most count; empty beyond its end.
std::string Mid(const std::string& s, size_t from1, size_t count) {
    if (from1 < 1 || from1 > s.size()) return {};
    return s.substr(from1 - 1, count);
}

std::vector<std::string> SplitAt(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        size_t at = text.find(sep, from);
        if (at == std::string::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

std::string OptionText(const CommandEntry& e, const Variant& value) {
    long long index = std::llround(value.ToDouble());
    if (index < 0 || index >= static_cast<long long>(e.Options.size())) return {};
    return e.Options[static_cast<size_t>(index)];
}

}  // namespace

QueuedCommand LineProtocol::FromTemplate(int device, int templateEntry, int code, const Variant& value) {
    const CommandTemplate& tpl = CommandTemplates.at(device).at(templateEntry);
    QueuedCommand q;
    q.TimeoutMs = tpl.TimeoutMs;
    q.AnswerLen = tpl.AnswerLen;
    q.Type = tpl.Type;
    q.ReqEntry = static_cast<int16_t>(templateEntry);
    q.ReqParam = static_cast<int16_t>(code);
    q.ReqValue = value;
    q.Code = tpl.Code;
    return q;
}

std::string NativeProtocol::PadLeft(const std::string& text, char fill, size_t width) {
    const size_t length = AnsiText::Length(text);
    return length >= width ? text : std::string(width - length, fill) + text;
}

std::string NativeProtocol::OwnSetValue(int device, int entry, const Variant& value) {
    const CommandEntry& e = CommandTable.at(device).at(entry);
    std::optional<double> number = value.ToNumber();
    std::string sign = (!number || *number >= 0) ? "+" : "-";
    std::string field;
    switch (e.ValueType) {
    case 4:
        field = "0" + OptionText(e, value);
        break;
    case 5:
        field = "0" + PadLeft(value.ToText(), '*', static_cast<size_t>(std::max<int>(0, e.Digits)));
        break;
    default: {
        int width = e.Digits == 1 ? 2 : e.Digits == 2 ? 3 : e.Digits == 3 ? 4 : 5;
        long long n = std::llround(std::fabs(number.value_or(0) * e.Scale));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%0*lld", width, n);
        field = buf;
        break;
    }
    }
    int blanks = e.Digits == 1 ? 3 : e.Digits == 2 ? 2 : e.Digits == 3 ? 1 : 0;
    return sign + field + std::string(static_cast<size_t>(blanks), ' ');
}

std::string NativeProtocol::FormatSetValue(int device, int entry, const Variant& value) const {
    return OwnSetValue(device, entry, value);
}

std::string NativeProtocol::PasswordField(int, const Variant& value) const {
    long long n = std::llround(value.ToDouble());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", n < 0 ? 5 : 4, n);
    return buf;
}

std::string NativeProtocol::SetField(int device, int templateEntry, int code, const Variant& value,
                                     QueuedCommand&) const {
    std::string field = FormatSetValue(device, code, value);
    // The family may write a setting's value field its own way.
    Registry::FamilyEngine& family = *Registry::FamilyOfDevice(device).Engine;
    if (auto own = family.SetPayload(static_cast<int16_t>(device), templateEntry, code, field)) return *own;
    return field;
}

QueuedCommand NativeProtocol::BuildRequest(int device, int templateEntry, int code, const Variant& value) const {
    QueuedCommand q = FromTemplate(device, templateEntry, code, value);
    const CommandTemplate& tpl = CommandTemplates.at(device).at(templateEntry);
    const DeviceCommandTable& table = CommandTable.at(device);
    switch (tpl.Type) {
    case TemplateType::Password:
        q.Text = tpl.Mnemonic + PasswordField(templateEntry, value);
        break;
    case TemplateType::GetSetting:
    case TemplateType::LogPage:
        q.Text = tpl.Mnemonic + table.at(code).CodeText.ToText();
        q.Code = static_cast<int16_t>(code);
        break;
    case TemplateType::SetSetting: {
        std::string field = SetField(device, templateEntry, code, value, q);
        q.Text = tpl.Mnemonic + table.at(code).CodeText.ToText() + field;
        q.Code = static_cast<int16_t>(code);
        break;
    }
    case TemplateType::SendStoredValue:
        q.Text = tpl.Mnemonic + table.at(tpl.Code).Value.ToText();
        break;
    default:
        q.Text = tpl.Mnemonic;
        break;
    }
    return q;
}

CommandTemplate NativeProtocol::IdentificationTemplate() const {
    return {TemplateType::Identification, 2000, 25, "MDR", 25};
}

void NativeProtocol::PresetTemplates(DeviceTemplates& templates) const {
    templates[1] = IdentificationTemplate();
    templates[2] = {TemplateType::Password, 2000, 16, "PWD", 43};
}

std::string NativeProtocol::Frame(const QueuedCommand& command, const std::string& address, bool addressed) const {
    return AnsiText::FromUtf8((addressed ? address : std::string()) + command.Text + "\r");
}

bool NativeProtocol::IsSingleAnswer(char c) const {
    return c == AnswerCode::Acknowledged || c == AnswerCode::Refused || c == AnswerCode::Cancelled;
}

bool NativeProtocol::CheckData(std::string&, const QueuedCommand&) const { return true; }

DecodedAnswer NativeProtocol::Decode(const std::string& b, const PendingRequest& request) const {
    DecodedAnswer out;
    const bool addressed = request.addressed;
    // A frame for another address (another instrument on the bus) is dropped and
    // the wait goes on: it says nothing about the device asked.
    auto foreign = [&](size_t at) { return addressed && b.compare(at, 2, request.address) != 0; };
    size_t pos = 0;
    while (pos < b.size()) {
        // A one-character answer, alone or after two address digits (not
        // the last two digits of a longer run: the rest of a text broken
        // off, with a lone answer behind it).
        bool single = false;
        const bool address = IsDigit(b[pos]) && pos + 1 < b.size() && IsDigit(b[pos + 1]) &&
                             (pos == 0 || !IsDigit(b[pos - 1]));
        for (size_t i : {pos, pos + 2}) {
            if (i >= b.size()) break;
            if (i == pos + 2 && !address) break;
            if (!IsSingleAnswer(b[i])) continue;
            // Another device's, or an acknowledge to a data request (it
            // carries no address and answers no such command): dropped.
            const bool otherKind = b[i] == AnswerCode::Acknowledged && AsksForData(request.command.Type);
            if ((i == pos + 2 && foreign(pos)) || (otherKind && !request.everyKind)) {
                pos = i + 1;
                single = true;
                break;
            }
            out.complete = true;
            out.ofKind = !otherKind;
            out.answer.assign(1, b[i]);
            out.consumed = i + 1;
            out.tagged = !addressed || i == pos + 2;
            return out;
        }
        if (single) continue;
        // A byte that begins nothing (a glitch such as 00h or FFh as a
        // transmitter switches on, or other noise) is skipped: a one-character
        // answer after it is still found.
        const bool beginsFrame = b[pos] == STX ||
                                 (IsDigit(b[pos]) && (pos + 1 == b.size() ||
                                                      (IsDigit(b[pos + 1]) && (pos + 2 == b.size() || b[pos + 2] == STX))));
        if (!beginsFrame) {
            ++pos;
            continue;
        }
        size_t stx = b.find(STX, pos);
        if (stx == std::string::npos) {
            // Address digits still to be followed: the digits before them
            // are kept too, for they tell whether these are an address.
            while (pos > 0 && IsDigit(b[pos - 1])) --pos;
            break;
        }
        size_t etx = b.find(ETX, stx + 1);
        // A frame broken off before its end (the rest lost on the line): a
        // new frame's STX or a lone answer before its ETX ends it unread, and
        // the reading goes on from there. A display answer is bytes and may
        // hold either.
        if (request.command.Code != DisplayCode) {
            const size_t broken = b.find_first_of(std::string{STX, AnswerCode::Acknowledged, AnswerCode::Refused,
                                                              AnswerCode::Cancelled},
                                                  stx + 1);
            if (broken != std::string::npos && (etx == std::string::npos || broken < etx)) {
                const bool address = b[broken] == STX && broken >= stx + 3 && IsDigit(b[broken - 1]) && IsDigit(b[broken - 2]);
                pos = address ? broken - 2 : broken;
                continue;
            }
        }
        if (etx == std::string::npos) {
            out.consumed = stx >= pos + 2 ? stx - 2 : pos;
            return out;
        }
        // Another device's frame, or data to a command that is only
        // acknowledged or refused: dropped, the wait goes on.
        const int type = request.command.Type;
        const bool verdictOnly = AsksForVerdict(type) && !(type == TemplateType::SetSetting && SetRefusedWithCode());
        if (addressed && stx >= pos + 2 && foreign(stx - 2) && request.everyKind && IsDigit(b[stx - 2]) &&
            IsDigit(b[stx - 1])) {
            out.complete = true;
            out.ofKind = false;
            out.consumed = etx + 1;
            out.otherAddress = b.substr(stx - 2, 2);
            out.answer = AnsiText::ToUtf8(b.substr(stx + 1, etx - stx - 1));
            return out;
        }
        if ((addressed && (stx < pos + 2 || foreign(stx - 2))) || (verdictOnly && !request.everyKind)) {
            pos = etx + 1;
            continue;
        }
        out.complete = true;
        out.ofKind = !verdictOnly;
        out.consumed = etx + 1;
        std::string data = b.substr(stx + 1, etx - stx - 1);
        if (!CheckData(data, request.command)) {
            out.answer.assign(1, AnswerCode::Invalid);
            return out;
        }
        // Text answers become the program's UTF-8; the display answer is bytes.
        out.answer = request.command.Code == DisplayCode ? std::move(data) : AnsiText::ToUtf8(data);
        return out;
    }
    out.consumed = pos;
    return out;
}

bool NativeProtocol::MayRepeat(const QueuedCommand& command) const { return command.Text.rfind("PWD", 0) == 0; }

bool NativeProtocol::MatchesForRemoval(const QueuedCommand& command, const std::string& text, bool) const {
    return command.Text.find(text) != std::string::npos;
}

std::string NativeProtocol::MaskSecrets(const std::string& frame, int templateType) const {
    // [address] mnemonic value [suffix] CR: the digits after "PWD" or "REM" (or
    // after the mnemonic of any password command) are the password.
    std::string out = frame;
    size_t m = std::string::npos;
    for (const char* mnemonic : {"PWD", "REM"}) {
        size_t p = out.find(mnemonic);
        if (p != std::string::npos && p <= 2) m = p;
    }
    if (m == std::string::npos && templateType == TemplateType::Password) {
        m = 0;
        while (m < out.size() && IsDigit(out[m]) && m < 2) ++m;
    }
    if (m == std::string::npos) return out;
    for (size_t i = m + 3; i < out.size() && out[i] != '\r'; ++i)
        if (IsDigit(out[i])) out[i] = '*';
    return out;
}

std::string NativeProtocol::FrameAnswer(int address, bool addressed, const std::string& payload) const {
    if (payload.size() == 1 && (IsSingleAnswer(payload[0]) || payload[0] == AnswerCode::Invalid)) return payload;
    return (addressed ? TextHelpers::TwoDigits(address % 100) : std::string()) + STX + AnswerData(payload) + ETX;
}

AnswerPayload NativeProtocol::ReadAnswer(int device, const QueuedCommand& answer) const {
    AnswerPayload payload;
    payload.data = answer.Text;
    const int code = answer.Code;
    if (code == IdentificationEntry) {
        payload.kind = AnswerPayload::Kind::Identification;
        return payload;
    }
    if (code < 1 || code > MaxCommandEntry) return payload;
    const std::string& text = answer.Text;
    const CommandEntry& e = CommandTable.at(device).at(code);
    const bool reading = code >= 1 && code <= 5;
    auto inTable = [](int entry) { return entry > 0 && entry <= MaxCommandEntry; };
    if (e.ExtraValues != 0 && reading) {
        // A reading may end in a status letter that belongs to its follow entry.
        if (!text.empty() && !IsDigit(text.back())) {
            payload.values.push_back({code, text.substr(0, text.size() - 1), true, std::nullopt});
            if (inTable(e.FollowCodes[1]))
                payload.values.push_back({e.FollowCodes[1], text.substr(text.size() - 1), false, std::nullopt});
        } else {
            payload.values.push_back({code, text, true, std::nullopt});
        }
        return payload;
    }
    if (e.ExtraValues != 0) {
        const std::vector<std::string> parts = SplitAt(text, Registry::FamilyOfDevice(device).Line.ValueSeparator);
        for (size_t k = 0; k < parts.size() && k <= 10; ++k) {
            const int target = k == 0 ? code : e.FollowCodes[k];
            if (inTable(target)) payload.values.push_back({target, parts[k], false, std::nullopt});
        }
        return payload;
    }
    AnswerPayload::Value value{code, text, reading, std::nullopt};
    // Only a setting's list or text is converted; readings and records keep their text.
    if (e.State == 2 || e.State == 3) {
        if (e.ValueType == 4 || e.ValueType == 5) value.raw = text;
        if (e.ValueType == 4)
            value.text = Core::FindOptionIndex(device, code, text);
        else if (e.ValueType == 5)
            value.text = Core::KeepDigits(text);
    }
    payload.values.push_back(std::move(value));
    return payload;
}

Identity NativeProtocol::ParseIdentity(const std::string& text) const {
    Identity id;
    id.Refused = text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x20;
    id.Model = TextHelpers::Trim(Mid(text, 1, 5), " ");
    id.Variant = TextHelpers::Trim(Mid(text, 6, 3), " ");
    id.Firmware = Mid(text, 9, 2);
    return id;
}

std::string NativeProtocol::AnswerModel(const std::string& answer) const {
    // Two capitals, then three capitals, digits or underscores (a model code;
    // some pad theirs with "_"); no reading, setting or record answer starts so.
    if (answer.size() < 5) return {};
    auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    for (size_t i = 0; i < 5; ++i)
        if (!(upper(answer[i]) || (i >= 2 && (IsDigit(answer[i]) || answer[i] == '_')))) return {};
    return answer.substr(0, 5);
}
