#pragma once
// A simulated KV 676 controller with exchangeable probes (type code "KV676",
// variants "0540" and "0320"): its identification, the readings of the probe
// plugged in, the two status words and the alarm word in hexadecimal, GET and
// SET of its setup codes (data answers end in the dialect's checksum; a SET
// whose checksum is wrong is refused), the remote mode "REM" with the password,
// the edit transaction's UPD and SAV, the nine keys, and the display image
// "LCD" (1024 bytes of a pattern and their checksum byte). A pH, ORP,
// conductivity (probe codes 20 and 22) or dissolved-oxygen probe can be
// plugged, swapped (the status word tells the change once) or pulled (alarm
// bit 19). Registered as family "k676".
//
// The instrument keeps its own table of codes, written apart from the
// program's, so that the program's dictionary is checked against it on the wire.
#include <map>
#include <string>
#include <vector>

#include "sim/Instrument.h"

namespace kvsim {

enum class Probe676 { PH, ORP, EC20, EC22, DO };

class KV676Instrument : public Instrument {
public:
    explicit KV676Instrument(int address, const std::string& variant = "0540", Probe676 probe = Probe676::PH);

    std::string AnswerNative(const std::string& command) override;
    bool AnswerCarriesChecksum(const std::string& command) const override;

    // The probe plugged in: its information and constants; the status word
    // reports the change in its next answer (word B bit 1), unless `tell` is
    // false (a controller that started again with another probe).
    void Plug(Probe676 probe, bool tell = true);
    // No probe: alarm bit 19 until a probe is plugged again.
    void Pull();
    Probe676 probe() const { return probe_; }

    // A setup code's answer text as a GET gives it (without the checksum).
    std::string Field(const std::string& code) const;
    bool Has(const std::string& code) const;

    double primary = 7.0, auxiliary = -12.0, temperature = 25.0;
    // STS. Word B bit 10: remote control enabled at the controller (REM is
    // refused without it); bit 11 is set while remote mode is on.
    unsigned wordA = 0, wordB = 0;
    unsigned alarms = 0;            // AER
    std::string variant;
    std::string image = std::string(1024, '\0');  // LCD: the bytes on the wire
    int badChecksums = 0;           // so many coming LCD answers carry a wrong sum
    std::vector<std::string> keys;  // the keys received, as their mnemonics
    std::vector<std::string> sets;  // the SET commands taken, as received
    int refusedSets = 0;
    bool remote = false;            // REM "Onn" taken

    // The edit transaction. UPD opens it on a copy of the settings; a SET
    // outside it is refused (15h), and inside it a number out of its limits
    // gets the refusal code "1" or "2", a text naming no option "2"; SAV
    // commits the copy and ends the transaction. On demand: the next UPDs or
    // SAVs refused (15h), the next SAVs left unanswered, SAV answered with an
    // error word (nothing committed), or a setup code's SET answered with a
    // given text.
    int updRefusals = 0;
    int savRefusals = 0;
    int savSilent = 0;
    bool savSilentCommits = false;  // an unanswered SAV still commits (its answer is lost)
    std::string savErrorWord;
    std::map<std::string, std::string> setAnswers;  // code -> answer of its SETs
    bool transactionOpen() const { return open_; }
    // The transaction's commands as received (UPD, SETxxx..., SAV), and the
    // SAVs that committed.
    std::vector<std::string> transaction;
    int saves = 0;
    // A setup code's value as a GET answers it, set by a test.
    void Put(const std::string& code, const std::string& answer) { fields_[code] = answer; }

private:
    void ProbeFields();
    std::string AnswerTransaction(const std::string& command);
    bool open_ = false;
    std::map<std::string, std::string> work_;  // the settings while UPD is open
    void ProbeConstants();

    Probe676 probe_ = Probe676::PH;
    bool pulled_ = false;
    bool changeToTell_ = false;
    std::map<std::string, std::string> fields_;  // code -> answer text
};

}  // namespace kvsim
