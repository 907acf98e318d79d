#pragma once
// A simulated KV 880 multi-mode conductivity controller (type code "DO880"):
// its identification with variant and firmware, the main reading of its work
// mode with its unit and reading letter ("1.234mSN"), the temperature, the
// status and alarm words in hexadecimal, the calibration record with its
// values separated by "$", the setup items G00..E99 of its variant in the
// display form ("+", the decimal-point indicator, the display characters with
// "*" for a blank), the password before every SET (a value out of range or
// not one of the item's texts is refused with 15h), the keys, the display
// answer, the special commands (HLD and the cleaning commands acknowledged,
// EVF the event log: its record count and the records, EVN the record count,
// GEN a free text) and the measurement-log memory. The work mode (G00) switches the
// reading and the level items' indicator. Registered as family "k880".
//
// The instrument keeps its own table of items, written apart from the
// program's, so that the program's tables are checked against it on the wire.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/Instrument.h"
#include "sim/LogMemory.h"
#include "sim/SegmentDisplay.h"

namespace kvsim {

class KV880Instrument : public Instrument {
public:
    KV880Instrument(int address, const std::string& variant = "924", const std::string& firmware = "32");

    std::string AnswerNative(const std::string& command) override;

    // The variant and firmware (two digits); every item of the variant at its default.
    void SetModel(const std::string& variant, const std::string& firmware);

    bool Has(const std::string& code) const;
    // An item in display units (a list: its option index).
    double Value(const std::string& code) const;
    void SetValue(const std::string& code, double value);
    int Mode() const;  // G00: 0 conductivity, 1 concentration, 2 TDS

    // The main reading of each work mode (value and unit as sent).
    double conductivity = 1.234, concentration = 12.34, tds = 850;
    std::string conductivityUnit = "mS";
    double temperature = 25.0;
    std::string readingLetter = "N";
    unsigned status = 0x0001;
    unsigned alarms = 0;
    std::string calibration = "1$010521$1230$N$58.5$59.0$1.41$0.00$0.00";
    std::vector<std::string> keys;
    // Every special command taken, by its mnemonic.
    std::vector<std::string> specials;
    // The event log, one record (seven blank-separated tokens) each.
    std::vector<std::string> events;
    std::string general = "DO880 general";
    int refusedSets = 0;
    // Items whose GET is refused although the variant has them (a firmware
    // that does not tell them).
    std::set<std::string> untold;
    // Items whose SET is refused whatever the value (the instrument keeps them).
    std::set<std::string> locked;
    // Every SET taken, as "code=field".
    std::vector<std::string> sets;
    SegmentDisplay display;
    LogMemory log;

private:
    std::string Field(const std::string& code) const;
    bool Take(const std::string& code, const std::string& field);

    std::string variant_, firmware_;
    std::map<std::string, double> values_;
    bool unlocked_ = false;
};

}  // namespace kvsim
