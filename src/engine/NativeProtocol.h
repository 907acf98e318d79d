#pragma once
// The instruments' own ASCII protocol. A request is the two-digit bus address
// (not on RS-232), a three-letter mnemonic, a parameter code, a value and CR; an
// answer is the address, STX, the data and ETX, or a single acknowledge (06h),
// refuse (15h) or cancel (18h) character, alone or after the address.
#include "engine/LineProtocol.h"

class NativeProtocol : public LineProtocol {
public:
    const char* Name() const override { return "own"; }

    // The display answer (command-table entry 10) is bytes, not text: it is
    // handed on as it came. Every other answer is text in the instruments'
    // code page and is read into UTF-8; every request is written in it.
    static constexpr int DisplayCode = 10;

    QueuedCommand BuildRequest(int device, int templateEntry, int code, const Variant& value) const override;
    std::string FormatSetValue(int device, int entry, const Variant& value) const override;
    CommandTemplate IdentificationTemplate() const override;
    void PresetTemplates(DeviceTemplates& templates) const override;

    std::string Frame(const QueuedCommand& command, const std::string& address, bool addressed) const override;
    DecodedAnswer Decode(const std::string& received, const PendingRequest& request) const override;

    bool MayRepeat(const QueuedCommand& command) const override;
    bool MatchesForRemoval(const QueuedCommand& command, const std::string& text, bool highQueue) const override;
    bool AnswersInRegisters() const override { return false; }
    // The answer text: the identification, or values for the entry: a reading
    // with a status letter at its end gives the letter to its follow entry; an
    // entry with further values is split at the family's separator; a list or
    // text setting becomes its option index or its digits.
    AnswerPayload ReadAnswer(int device, const QueuedCommand& answer) const override;
    // Characters 1-5 the model code, 6-8 the variant, 9-10 the firmware; a
    // one-character answer is a refusal.
    Identity ParseIdentity(const std::string& text) const override;
    std::string AnswerModel(const std::string& answer) const override;
    std::string MaskSecrets(const std::string& frame, int templateType) const override;
    std::string FrameAnswer(int address, bool addressed, const std::string& payload) const override;

    // The value field of a set command of every family but the KV 676: a sign, the
    // number with 2..5 digits by the width class (or "0" and the option or text),
    // then the blanks of the width class.
    static std::string OwnSetValue(int device, int entry, const Variant& value);

protected:
    // The value part of a password command ("0000").
    virtual std::string PasswordField(int templateEntry, const Variant& value) const;
    // The value part of a set command; may keep what it was made from in the
    // command's ReqValue.
    virtual std::string SetField(int device, int templateEntry, int code, const Variant& value,
                                 QueuedCommand& command) const;
    // Whether c alone is a whole answer.
    virtual bool IsSingleAnswer(char c) const;
    // Checks and strips what the dialect adds to the data of an answer; false
    // makes the answer invalid (07h).
    virtual bool CheckData(std::string& data, const QueuedCommand& command) const;
    // The data of an answer as it goes between STX and ETX.
    virtual std::string AnswerData(const std::string& data) const { return data; }
    // The text filled in front to width characters as the instrument counts
    // them (one byte each in its code page).
    static std::string PadLeft(const std::string& text, char fill, size_t width);
    // Whether the instrument may refuse a set with a code in a data frame (the
    // reason) rather than only acknowledge or refuse it.
    virtual bool SetRefusedWithCode() const { return false; }

public:
    bool TakesText(int type) const override {
        return !AsksForVerdict(type) || (type == TemplateType::SetSetting && SetRefusedWithCode());
    }
};
