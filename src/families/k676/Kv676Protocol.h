#pragma once
// The KV 676 dialect of the own protocol. A set command carries its value
// followed by a checksum over the address, mnemonic, code and value; the
// password (remote mode) has five digits and "Onn" or "Off". An answer is also
// complete on 07h alone; data answers end in a two-hex-digit checksum that is
// checked and taken off (except for the codes that carry none); the display
// image (code 10) is a binary block read within 2000 ms; the save (SAV) is
// sent once, its answer awaited for its time-out.
#include "engine/NativeProtocol.h"

class Kv676Protocol : public NativeProtocol {
public:
    const char* Name() const override { return "KV 676"; }

    std::string FormatSetValue(int device, int entry, const Variant& value) const override;
    DecodedAnswer Decode(const std::string& received, const PendingRequest& request) const override;
    int ReadLimitMs(const QueuedCommand& command) const override;
    // The identification: the model code (5 characters), the variant (4, such
    // as "0540") and the firmware (2).
    Identity ParseIdentity(const std::string& text) const override;

    // The low bytes of text added modulo 256, XOR FFh, as two upper-case hex digits.
    static std::string Checksum(const std::string& text);
    // The set payload: the value text followed by the checksum of the address
    // (at least two digits; 100 when the device has none), the template's
    // mnemonic, the setting's code text and the value. A numeric value text gets
    // "." as its decimal separator, in place.
    static std::string BuildSetPayload(int device, int templateEntry, int settingEntry, std::string& valueText);

    // The display image: address, STX, 1024 image bytes, the image checksum, ETX.
    static constexpr int ImageCode = DisplayCode;
    static constexpr int ImageBytes = 1025;   // the image and its checksum byte
    static constexpr int ImageReadMs = 2000;

protected:
    std::string PasswordField(int templateEntry, const Variant& value) const override;
    std::string SetField(int device, int templateEntry, int code, const Variant& value,
                         QueuedCommand& command) const override;
    bool IsSingleAnswer(char c) const override;
    bool CheckData(std::string& data, const QueuedCommand& command) const override;
    std::string AnswerData(const std::string& data) const override { return data + Checksum(data); }
    // A set the controller refuses is answered with the reason's code.
    bool SetRefusedWithCode() const override { return true; }
};
