#pragma once
// Modbus ASCII: ":", the address, function and data as hex digits, the LRC, CR
// LF. The request frame is the queued text (Modbus::BuildRequest). An answer is
// complete when it is such a frame of upper-case hex with a right LRC; another
// device's address or an exception answer (function 80h and above) makes it
// invalid (07h), and so does a register block read answered with another byte
// count or with a wrong LRC. A data answer is handed on as function, byte count and data.
#include "engine/LineProtocol.h"

class ModbusAsciiProtocol : public LineProtocol {
public:
    const char* Name() const override { return "Modbus ASCII"; }

    QueuedCommand BuildRequest(int device, int templateEntry, int code, const Variant& value) const override;
    std::string FormatSetValue(int device, int entry, const Variant& value) const override;
    CommandTemplate IdentificationTemplate() const override;
    void PresetTemplates(DeviceTemplates& templates) const override;

    std::string Frame(const QueuedCommand& command, const std::string& address, bool addressed) const override;
    DecodedAnswer Decode(const std::string& received, const PendingRequest& request) const override;

    bool MayRepeat(const QueuedCommand& command) const override;
    bool MatchesForRemoval(const QueuedCommand& command, const std::string& text, bool highQueue) const override;
    bool AnswersInRegisters() const override { return true; }
    // Every answer is a frame: a write is echoed.
    bool TakesText(int) const override { return true; }
    // 07h: invalid; a write (function 10h) echoed: taken; a read: its data
    // after the function and byte count, as bytes for the identification.
    AnswerPayload ReadAnswer(int device, const QueuedCommand& answer) const override;
    // Fields separated by character 0: model (the type code and the sub type
    // digit, "QMA281"), variant, firmware, hardware, serial number.
    Identity ParseIdentity(const std::string& text) const override;
    std::string AnswerModel(const std::string& answer) const override;
    std::string MaskSecrets(const std::string& frame, int templateType) const override;
    // payload: the function code and data as bytes.
    std::string FrameAnswer(int address, bool addressed, const std::string& payload) const override;

    // The register of the password.
    static constexpr const char* PasswordRegister = "1E00";
};
