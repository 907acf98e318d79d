/*
 * Builds Modbus ASCII request frames from a device's templates and command table. BuildRequest
 * covers single entries and uses GetParamByteCount and EncodeValue for the value of a set;
 * BlockRead builds a read of several registers, and QueueBlockRead passes it to the device's link.
 */
#include "engine/Modbus.h"

#include <cmath>
#include <cstdio>

#include "engine/EngineState.h"
#include "engine/Float.h"
#include "engine/SerialClass.h"
#include "platform/AnsiText.h"

namespace Modbus {

int GetParamByteCount(int device, int code, const Variant& value) {
    switch (CommandTable.at(device).at(code).ModbusDataType) {
    case 1: case 2: case 9: case 10: return 1;
    case 3: case 4: case 11: case 12: return 2;
    // The extra byte is the closing 0 that EncodeValue appends: "ABC" counts 4 and goes out as
    // 41424300. The count is chosen by ModbusDataType but the text encoding by ValueType, so a
    // text entry needs both set to match.
    case 8: return static_cast<int>(AnsiText::Length(value.ToText())) + 1;
    case 5: case 6: case 7: case 13: case 14: case 15: return 4;
    default: return 0;
    }
}

std::string EncodeValue(int device, int code, const Variant& value) {
    const CommandEntry& e = CommandTable.at(device).at(code);
    // A text goes in the instruments' code page, ended by a 0 byte.
    if (e.ValueType == 5) return Float::BytesToHex(AnsiText::FromUtf8(value.ToText())) + "00";
    std::optional<double> number = value.ToNumber();
    if (!number) return {};  // a value that is no number leaves the value part empty
    // Rounding comes before the conversion to an integer, so a product of 28.9999 goes out as 29
    // and not 28. A value of 12.5 with scale 10 becomes 125, which a two-byte entry sends as 007D.
    long long n = std::llround(std::fabs(*number * e.Scale));
    switch (GetParamByteCount(device, code, value)) {
    case 1: return Float::ByteToHex(static_cast<int>(n));
    case 2: return Float::WordToHex(static_cast<int>(n));
    case 4: return Float::LongToHex(n);
    default: return std::to_string(n);
    }
}

std::string BuildRequest(int templateEntry, int device, int code, const Variant& value) {
    const CommandTemplate& t = CommandTemplates.at(device).at(templateEntry);
    const DeviceCommandTable& table = CommandTable.at(device);
    std::string body = Float::ByteToHex(Devices.at(device).Address);
    switch (t.Type) {
    case TemplateType::Identification:
        // Five registers from register 0. MatchesForRemoval in ModbusAsciiProtocol finds
        // identification reads by this same digit string, so both must change together.
        body += "03" "0000" "0005";
        break;
    case TemplateType::Password: {
        long long n = std::llround(value.ToDouble());
        // The analyzer takes the password as four hex digits after the byte count 04.
        body += "10" + table.at(t.Code).CodeText.ToText() + "0001" + "04" + Float::WordToHex(static_cast<int>(n));
        break;
    }
    case TemplateType::GetSetting:
        body += "03" + table.at(code).CodeText.ToText() + "0001";
        break;
    case TemplateType::SetSetting:
        body += "10" + table.at(code).CodeText.ToText() + "0001" +
                Float::ByteToHex(GetParamByteCount(device, code, value)) + EncodeValue(device, code, value);
        break;
    default:
        // Readings take their register from the template's own Code, as the password does; the
        // code argument counts only for a get or set.
        body += "03" + table.at(t.Code).CodeText.ToText() + "0001";
        break;
    }
    // The LRC covers the body without the colon. Identification at address 5 has the bytes 05 03
    // 00 00 00 05, whose sum is 0D, so the LRC is F3.
    return ":" + body + Float::ComputeLrc(body) + "\r\n";
}

QueuedCommand BlockRead(int device, int timingTemplate, int code, const RegisterBlock& block) {
    const CommandTemplate& t = CommandTemplates.at(device).at(timingTemplate);
    std::string body = Float::ByteToHex(Devices.at(device).Address) + "03" + Float::WordToHex(block.Register) +
                       Float::WordToHex(block.Count);
    QueuedCommand q;
    q.Text = ":" + body + Float::ComputeLrc(body) + "\r\n";
    q.Code = static_cast<int16_t>(code);
    q.TimeoutMs = t.TimeoutMs;
    q.AnswerLen = t.AnswerLen;
    q.Type = t.Type;
    q.ReqEntry = static_cast<int16_t>(timingTemplate);
    q.ReqParam = static_cast<int16_t>(code);
    q.Register = block.Register;
    // Count and RegisterBytes both above zero mark the command as a block read for Decode. 16
    // registers of one byte must then be answered with byte count 16 and 32 hex digits.
    q.Count = static_cast<int16_t>(block.Count);
    q.RegisterBytes = static_cast<int16_t>(block.BytesPerRegister);
    return q;
}

void QueueBlockRead(int device, int timingTemplate, int code, const RegisterBlock& block, bool highPriority) {
    if (!IsDeviceActive(device)) return;
    QueuedCommand q = BlockRead(device, timingTemplate, code, block);
    SerialClass& link = DeviceLinks[device];
    if (highPriority) {
        // AddBufferHigh has no parameter for the command, so it is handed over in the global
        // PendingCommand, which must be filled just before the call.
        PendingCommand = q;
        link.AddBufferHigh();
    } else {
        link.AddBufferLow(q);
    }
}

}  // namespace Modbus
