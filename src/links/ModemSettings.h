#pragma once
// The modem keys of the product ini kept in memory: read at start-up, the
// edited ones written back at exit. The advanced settings dialog edits the init
// string, the dial string and the hang-up policy in memory only.
#include <cstdint>
#include <string>

struct ModemSettingsRecord {
    std::string InitString;        // [Modem] ModemInitString
    std::string DialString;        // [Modem] DialString, with "<Data phone number>"
    int16_t DelayMs = 0;           // [Modem] Delay: added to the answer waits of devices reached by modem
    bool RtsEnabled = false;       // [Modem] RTSEnabled: the RTS line during every modem exchange
    std::string RemoteInitString;  // [RemoteInstrument] RemoteModemInitString, offered by the configuration dialog
    int16_t UnitAddress = 0;       // [Comm_Settings] KV671ModemAddress, only read and written back
    int16_t DisconnectType = 0;    // [Comm_Settings] DisconnectType: the hang-up policy 0, 1, 2
};

extern ModemSettingsRecord ModemSettings;

namespace Special {

// Language text of a failed write of a modem key.
constexpr int TxtIniWriteFailed = 930;

// Reads the keys above from the product ini; a key that is missing or does not
// convert leaves its field as it was.
void LoadModemSettings();
// When the product ini exists: writes the init string, the dial string, the unit
// address and the hang-up policy, in this order, each only when it differs from
// what the ini holds (a missing key holds the value its load leaves); each failed
// write shows text 930 and the next key is still written.
void SaveModemSettings();
// [Modem] RescueString of the product ini, read now (empty when missing).
std::string ReadRescueString();

}  // namespace Special

namespace ModemText {
// The text as a 16-bit integer (blanks around it allowed, a fraction rounded);
// false when it is no number or out of range.
bool ToInt16(const std::string& text, int16_t& out);
// "True"/"False" in any case, or a number (0 is false); false when neither.
bool ToBoolean(const std::string& text, bool& out);
}  // namespace ModemText
