#include "engine/ModbusAsciiProtocol.h"

#include <algorithm>

#include "engine/Float.h"
#include "engine/HexHelpers.h"
#include "engine/Modbus.h"
#include "engine/NativeProtocol.h"
#include "platform/AnsiText.h"
#include "platform/TextHelpers.h"

namespace {

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

int HexByte(const std::string& text, size_t at) {
    return static_cast<unsigned char>(Float::HexToBytes(text.substr(at, 2))[0]);
}

// A register block read whose answer holds another byte count than asked for.
bool WrongBlockLength(const std::string& body, const QueuedCommand& request) {
    if (request.Count <= 0 || request.RegisterBytes <= 0) return false;
    if (body.size() < 6 || body.compare(2, 2, "03") != 0) return true;
    int declared = HexByte(body, 4);
    int expected = request.Count * request.RegisterBytes;
    return declared != expected || body.size() - 6 != static_cast<size_t>(2 * expected);
}

}  // namespace

QueuedCommand ModbusAsciiProtocol::BuildRequest(int device, int templateEntry, int code, const Variant& value) const {
    QueuedCommand q = FromTemplate(device, templateEntry, code, value);
    q.Text = Modbus::BuildRequest(templateEntry, device, code, value);
    if (q.Type == TemplateType::GetSetting || q.Type == TemplateType::SetSetting) q.Code = static_cast<int16_t>(code);
    return q;
}

std::string ModbusAsciiProtocol::FormatSetValue(int device, int entry, const Variant& value) const {
    return NativeProtocol::OwnSetValue(device, entry, value);
}

CommandTemplate ModbusAsciiProtocol::IdentificationTemplate() const {
    return {TemplateType::Identification, 1000, 75, "03", 25};
}

void ModbusAsciiProtocol::PresetTemplates(DeviceTemplates& templates) const { templates[1] = IdentificationTemplate(); }

std::string ModbusAsciiProtocol::Frame(const QueuedCommand& command, const std::string&, bool) const {
    // The frame carries its own address, on every line.
    return command.Text;
}

DecodedAnswer ModbusAsciiProtocol::Decode(const std::string& received, const PendingRequest& request) const {
    DecodedAnswer out;
    const std::string& text = request.command.Text;
    const std::string addressHex = text.size() >= 3 ? text.substr(1, 2) : std::string();
    size_t from = 0;
    while (true) {
        size_t start = received.find(':', from);
        if (start == std::string::npos) {
            out.consumed = received.size();
            return out;
        }
        out.consumed = start;
        size_t end = received.find("\r\n", start);
        if (end == std::string::npos) return out;
        from = end + 2;
        out.consumed = from;
        size_t n = from - start;
        if (n % 2 == 0 || n <= 10) continue;
        if (!std::all_of(received.begin() + static_cast<long>(start) + 1, received.begin() + static_cast<long>(end),
                         IsUpperHex))
            continue;
        std::string body = received.substr(start + 1, n - 5);
        if (Float::ComputeLrc(body) != received.substr(end - 2, 2)) {
            // A register block (an analyzer's log page) whose answer arrived
            // damaged is a bad block at once: its reader counts it and asks again.
            if (request.command.Count > 0 && request.command.RegisterBytes > 0) {
                out.complete = true;
                out.answer.assign(1, AnswerCode::Invalid);
                return out;
            }
            continue;
        }
        // A frame of another device, or one of another function (the answer of
        // another command), is dropped and the wait goes on; asked for every
        // kind, another device's is handed on with its address (a late
        // answer, taken against that device's owed sends).
        if (body.compare(0, 2, addressHex) != 0) {
            if (!request.everyKind) continue;
            const int address = HexByte(body, 0);
            out.complete = true;
            out.ofKind = false;
            out.otherAddress = std::to_string(address / 10) + std::to_string(address % 10);
            out.answer = HexByte(body, 2) >= 0x80 ? std::string(1, AnswerCode::Invalid) : body.substr(2);
            return out;
        }
        int function = HexByte(body, 2);
        const bool otherFunction = text.size() >= 5 && (function & 0x7F) != HexByte(text, 3);
        if (otherFunction && !request.everyKind) continue;
        out.complete = true;
        out.ofKind = !otherFunction;
        if (function >= 0x80 || (!otherFunction && WrongBlockLength(body, request.command)))
            out.answer.assign(1, AnswerCode::Invalid);
        else
            out.answer = body.substr(2);
        return out;
    }
}

bool ModbusAsciiProtocol::MayRepeat(const QueuedCommand& command) const {
    const std::string& text = command.Text;
    return text.size() >= 9 && text[0] == ':' && text.compare(5, 4, PasswordRegister) == 0;
}

bool ModbusAsciiProtocol::MatchesForRemoval(const QueuedCommand& command, const std::string& text, bool highQueue) const {
    // The function field, frame characters 4-5; from the high queue also every
    // identification read.
    std::string function = command.Text.size() > 3 ? command.Text.substr(3, 2) : std::string();
    if (function.find(text) != std::string::npos) return true;
    return highQueue && command.Text.find("0300000005") != std::string::npos;
}

std::string ModbusAsciiProtocol::MaskSecrets(const std::string& frame, int templateType) const {
    // ":" address(2) function(2) register(4) count(4) bytes(2) value... LRC CR LF;
    // the LRC goes too, as it would betray the value.
    std::string out = frame;
    size_t colon = out.find(':');
    if (colon == std::string::npos) return out;
    bool passwordWrite = templateType == TemplateType::Password ||
                         out.compare(colon + 3, 6, std::string("10") + PasswordRegister) == 0;
    if (!passwordWrite) return out;
    size_t end = out.find('\r', colon);
    if (end == std::string::npos) end = out.size();
    for (size_t i = colon + 15; i < end; ++i) out[i] = '*';
    return out;
}

std::string ModbusAsciiProtocol::FrameAnswer(int address, bool, const std::string& payload) const {
    std::string body = Float::ByteToHex(address) + Float::BytesToHex(payload);
    return ":" + body + Float::ComputeLrc(body) + "\r\n";
}

AnswerPayload ModbusAsciiProtocol::ReadAnswer(int, const QueuedCommand& answer) const {
    AnswerPayload payload;
    const std::string& text = answer.Text;
    if (text.size() == 1 && text[0] == AnswerCode::Invalid) {
        payload.kind = AnswerPayload::Kind::Invalid;
        return payload;
    }
    payload.data = text.size() > 4 ? text.substr(4) : std::string();
    if (answer.Code == IdentificationEntry) {
        payload.kind = AnswerPayload::Kind::Identification;
        // The identification's fields are text in the instruments' code page.
        payload.data = AnsiText::ToUtf8(Float::HexToBytes(payload.data));
    } else if (text.compare(0, 2, "10") == 0) {
        payload.kind = AnswerPayload::Kind::WriteTaken;
    } else {
        payload.values.push_back({answer.Code, payload.data, false, std::nullopt});
    }
    return payload;
}

Identity ModbusAsciiProtocol::ParseIdentity(const std::string& text) const {
    Identity id;
    id.IsText = text.size() > 10;
    id.Model = TextHelpers::Trim(Global::GetNulSeparatedField(text, 0).substr(0, 5), " ");
    id.Variant = TextHelpers::Trim(Global::GetNulSeparatedField(text, 1), " ");
    id.Firmware = Global::GetNulSeparatedField(text, 2);
    const char sixth = text.size() >= 6 ? text[5] : '\0';
    id.SubType = sixth >= '0' && sixth <= '9' ? std::string(1, sixth) : std::string("0");
    return id;
}

std::string ModbusAsciiProtocol::AnswerModel(const std::string& answer) const {
    // A read ("03") of more than one register whose text starts with a model
    // code, the sub type digit after it: "QMA270", NUL, ...
    if (answer.size() < 4 + 2 * 10 || answer.compare(0, 2, "03") != 0) return {};
    const std::string bytes = Float::HexToBytes(answer.substr(4));
    const std::string model = Global::GetNulSeparatedField(bytes, 0).substr(0, 5);
    if (model.size() != 5) return {};
    for (size_t i = 0; i < 5; ++i) {
        const char c = model[i];
        if (!((c >= 'A' && c <= 'Z') || (i >= 2 && c >= '0' && c <= '9'))) return {};
    }
    return model;
}
