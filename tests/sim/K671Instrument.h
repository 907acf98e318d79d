#pragma once
// A simulated KV 671 pH/ORP controller (type codes "DI671" and "FKV55"): its
// identification with variant and firmware, the readings (each optionally
// followed by a status letter), the status and alarm words in hexadecimal, the
// calibration record (values it lacks sent as "N"), the 104 setup codes of its
// variant with their widths, scales and ranges in pH and in ORP mode, the
// password before every SET, the event log from a scripted list of records,
// the serial number, the keypad keys and the measurement-log memory with its
// commands GLD, LOG, LDE and LWF. Registered as family "k671".
//
// The instrument keeps its own table of codes, written apart from the
// program's, so that the program's tables are checked against it on the wire.
#include <map>
#include <string>
#include <vector>

#include "sim/Instrument.h"
#include "sim/LogMemory.h"
#include "sim/SegmentDisplay.h"

namespace kvsim {

class K671Instrument : public Instrument {
public:
    K671Instrument(int address, const std::string& type = "DI671", const std::string& variant = "224",
                   const std::string& firmware = "31");

    std::string AnswerNative(const std::string& command) override;

    // The model, variant and firmware (two digits); the setup codes become the
    // variant's, every value at its default, in pH mode.
    void SetModel(const std::string& type, const std::string& variant, const std::string& firmware);

    // The setup codes the instrument has, in code-table order.
    std::vector<std::string> Codes() const;
    bool Has(const std::string& code) const;
    // A setting in display units (a list setting: its option index).
    double Value(const std::string& code) const;
    void SetValue(const std::string& code, double value);
    int Mode() const;  // G00: 0 pH, 1 ORP

    // The codes of an availability set 'A'..'G', 'K' (blank-separated), and the
    // sets a variant lacks under a type code ("" for a variant without a row).
    static const std::string& SetCodes(char set);
    static std::string AbsentSets(const std::string& type, const std::string& variant);

    double pH = 7.0, mV = -12.0, temperature = 25.0;
    std::string readingLetter;           // sent after each reading when not empty
    unsigned status = 0x0001;            // STS: green LED on
    unsigned alarms = 0;                 // AER
    std::string calibration = "1 010521 1230 N 58.5 59.0 4.01 7.00 N";
    std::vector<std::string> events;     // EVF: one record of seven tokens each
    std::string serialNumber = "1234567";
    bool serialNumberFixed = false;      // C*! refused: the serial number stays
    std::vector<std::string> keys;       // the keys received, as their mnemonics
    std::vector<unsigned> alarmScript;   // AER answers in turn; the last one stays
    std::vector<std::string> specials;   // CLS, CLP, HLD, RST, GEN as received
    std::string general = "DI671 general";  // the answer to GEN

    // The display answer ("LCD"): 20 segment bytes and their checksum. The
    // display shows a page number, which the keys change (up and down step it,
    // the other keys jump to a page of their own); its second image blinks the
    // last digit's point. badChecksums: so many coming answers carry a wrong sum.
    std::string DisplayBytes() const { return display.Bytes(); }  // the 20 segment bytes of the page shown
    SegmentDisplay display;
    int refusedSets = 0;                 // without the password just before, unknown or out of range
    LogMemory log;                       // the instrument's own measurement log

private:
    // The GET answer of a code the instrument has; a SET's value field taken
    // (false when it is malformed or out of range).
    std::string Field(const std::string& code) const;
    bool Take(const std::string& code, const std::string& field);
    void ModeDefaults();

    std::string type_, variant_, firmware_;
    std::map<std::string, double> values_;
    bool unlocked_ = false;
};

}  // namespace kvsim
