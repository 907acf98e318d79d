#pragma once
// A simulated QMA analyzer (groups "QMA26".."QMA29", sub type 0 chlorine, 1
// bromine, 2 iodine) on Modbus ASCII: its identification text (longer than the
// five registers asked), a register bank of its group (a register holds a value
// of one, two or four bytes, or a text), its measurement information, the
// settings-changed flag 1016 (a test sets it; writing 00 clears it), writes
// taken only right after the right password (byte count 04, then the password
// in four hex digits), each with the byte count of its
// register and within the setting's limits (else exception 03), and a 32 000-byte log memory
// (registers 3000h..ACFFh, one byte each) filled by a lot generator. Reads of
// up to 255 registers; an unknown register is answered with an exception.
// Registered as family "qma".
#include <map>
#include <string>
#include <vector>

#include "sim/Instrument.h"

namespace kvsim {

class QMAAnalyzer : public Instrument {
public:
    explicit QMAAnalyzer(int address, const std::string& group = "QMA27", int subType = 0,
                         const std::string& firmware = "1.2e");

    std::string AnswerModbus(const std::string& pdu) override;

    // Gives the analyzer a group and sub type: the register bank of that group
    // with every value at its default, and the identification text.
    void SetModel(const std::string& group, int subType);
    void SetFirmware(const std::string& firmware);
    const std::string& Group() const { return group_; }

    // One lot of the log: its day, start minute, interval and records.
    struct LotSpec {
        int year, month, day;
        int startMinute, interval, records;
    };
    // Writes the lots one after the other from the log start, as the analyzer
    // logs them; past 4000 records the memory is written round (wrap flag 1).
    // Sets the log pointer (1404), the write position (1405) and the wrap flag.
    void FillLog(const std::vector<LotSpec>& lots);
    // A generated log: lots of `records` records every `everyMinutes` minutes
    // over the days before the given date, the last one ending on it.
    void GenerateLog(int year, int month, int day, int days, int lotsPerDay, int records);
    // The memory as the program's image holds it: 64000 hex characters.
    std::string MemoryHex() const;

    // The register's value (its bytes, high first).
    void SetRegister(int reg, unsigned value, int width);
    unsigned RegisterValue(int reg) const;
    void SetSettingsChanged(bool changed) { SetRegister(0x1016, changed ? 1 : 0, 1); }
    // What the device window shows: the readings (halogen mg/L, pH and degrees
    // Celsius held x 100, mV as they are), the status byte
    // (2201: the dosing lamps), the error, alarm and warning words (1406..1408),
    // the measuring state (1015), the controller mode (0118) and the pH, mV and
    // temperature display flags (1018..101A; 0 shows the reading).
    void SetReadings(double halogen, double pH, double temperature, double mV);
    void SetStatusByte(unsigned bits) { SetRegister(0x2201, bits, 1); }
    void SetErrorWord(unsigned bits) { SetRegister(0x1406, bits, 2); }
    void SetAlarmWord(unsigned bits) { SetRegister(0x1407, bits, 2); }
    void SetWarningWord(unsigned bits) { SetRegister(0x1408, bits, 2); }
    void SetMeasuringState(unsigned state) { SetRegister(0x1015, state, 1); }
    void SetControllerMode(unsigned mode) { SetRegister(0x0118, mode, 1); }
    void SetDisplayFlags(unsigned pH, unsigned mV, unsigned temperature);
    // The register is no more: its reads are refused with an exception.
    void RemoveRegister(int reg) { bank_.erase(reg); }
    void SetLogPointer(int pointer) { SetRegister(0x1404, static_cast<unsigned>(pointer), 2); }

    std::string identificationText;   // sent whole for the read of 0000, count 5
    std::vector<uint8_t> memory;      // device addresses 0300h..7FFFh
    int passwordWrites = 0;
    int refusedWrites = 0;            // without the password right before, or out of range
    std::vector<std::string> writes;  // "REG=hex" of every write taken

private:
    std::string group_;
    int subType_ = 0;
    std::string firmware_;
    std::map<int, std::string> bank_;   // register -> its bytes
    bool unlocked_ = false;
};

}  // namespace kvsim
