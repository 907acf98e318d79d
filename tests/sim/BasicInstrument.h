#pragma once
// What the simulated basic controllers (pH, ORP, conductivity) answer alike:
// the identification (type, variant, firmware), readings that may end with the
// status letter, the calibration record, the settings of the variant read with
// GET in their widths and set with SET within their ranges, a SET taken only
// right after the right password (PWD), and the eleven keypad keys. A family
// gives its table of settings, the settings each variant has and its readings.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/Instrument.h"

namespace kvsim {

// A setting as the instrument keeps it.
struct SimSetting {
    const char* code;
    int width;  // digits of the value field
    int scale;
    double minimum, maximum;
    long initial;  // wire units
};

class BasicInstrument : public Instrument {
public:
    std::string AnswerNative(const std::string& command) override;

    // Sets the model and variant; the settings table becomes that variant's,
    // with every value at its default.
    void SetModel(const std::string& type, const std::string& variant);

    // Sent after each reading by the types that send their letter.
    std::string status = "C";
    std::string calibration;
    // Setting values in wire units (value times scale), by two-digit code.
    std::map<std::string, long> values;
    // The keys received, as their mnemonics.
    std::vector<std::string> keys;
    // SET commands refused: without the password just before, out of range, or
    // of a setting locked at the instrument.
    int refusedSets = 0;
    // Two-digit codes of settings locked at the instrument: their SET is refused.
    std::set<std::string> locked;
    // Readings (their mnemonics, such as "CVR") the instrument leaves
    // unanswered while it answers the others.
    std::set<std::string> silentReadings;

protected:
    BasicInstrument(int address, std::string calibrationRecord);
    // Called by the family's constructor, once its tables are usable.
    void Start(const std::string& type, const std::string& variant, const std::string& firmware);

    // The codes of the settings the variant has, separated by blanks ("" none).
    virtual std::string CodesOf(const std::string& type, const std::string& variant) const = 0;
    // The setting of a code as the present variant has it; null for a code the
    // family does not know.
    virtual const SimSetting* Setting(const std::string& code) const = 0;
    // The answer number of a reading command ("" for a command that is none).
    virtual std::string Reading(const std::string& mnemonic) const = 0;
    // Whether the present type ends each reading with its status letter.
    virtual bool SendsLetter() const = 0;

    const std::string& Type() const { return type_; }
    const std::string& VariantCode() const { return variant_; }

    // A number with `decimals` decimals.
    static std::string Number(double v, int decimals);

private:
    std::string type_, variant_;
    bool unlocked_ = false;  // a right password came; the next SET may change a setting
};

}  // namespace kvsim
