/*
 * Moves the modem's settings between the program's ini file and one shared record, ModemSettings.
 * Loading turns the ini texts into numbers and flags through the two converters, which leave their
 * target alone when a text does not convert. Saving turns the record back into text and writes
 * only the keys whose text has changed. The load has to come before the save, or the record's
 * start values would replace what the file holds.
 */
#include "links/ModemSettings.h"

#include <cmath>
#include <optional>

#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "platform/StateRegistry.h"
#include "platform/TextHelpers.h"
#include "services/Globals.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"
#include "services/NumberText.h"
#include "services/Utilities.h"

ModemSettingsRecord ModemSettings;

namespace ModemText {

namespace {

using TextHelpers::Trim;
}  // namespace

// The range is checked after rounding: "32767.4" gives 32767, while "32767.5" rounds to 32768 and
// is refused with out unchanged.
bool ToInt16(const std::string& text, int16_t& out) {
    const std::optional<double> v = NumberText::ToNumber(text);
    if (!v) return false;
    const double r = std::nearbyint(*v);  // halves to the even number
    if (r < -32768 || r > 32767) return false;
    out = static_cast<int16_t>(r);
    return true;
}

bool ToBoolean(const std::string& text, bool& out) {
    const std::string t = TextHelpers::Lower(Trim(text, " \t"));
    if (t == "true") {
        out = true;
        return true;
    }
    if (t == "false") {
        out = false;
        return true;
    }
    // Any number other than zero counts as true, so "0.5" does too.
    std::optional<double> v = NumberText::ToNumber(text);
    if (!v) return false;
    out = *v != 0;
    return true;
}

}  // namespace ModemText

namespace Special {

void LoadModemSettings() {
    const std::string ini = ProgramIniPath();
    auto read = [&ini](const char* section, const char* key) { return Global::ReadIniString(ini, section, key); };
    ModemSettingsRecord& s = ModemSettings;
    s.InitString = read("Modem", "ModemInitString");
    s.DialString = read("Modem", "DialString");
    // The result is ignored on purpose of the fallback: with an unusable text the field keeps its
    // present value, whereas the string fields are overwritten by whatever was read.
    ModemText::ToInt16(read("Modem", "Delay"), s.DelayMs);
    ModemText::ToBoolean(read("Modem", "RTSEnabled"), s.RtsEnabled);
    s.RemoteInitString = read("RemoteInstrument", "RemoteModemInitString");
    ModemText::ToInt16(read("Comm_Settings", "KV671ModemAddress"), s.UnitAddress);
    ModemText::ToInt16(read("Comm_Settings", "DisconnectType"), s.DisconnectType);
}

void SaveModemSettings() {
    const std::string ini = ProgramIniPath();
    if (!Global::FileExists(ini)) return;
    const ModemSettingsRecord& s = ModemSettings;
    // The three arrays run in parallel: a new key needs its entry at the same index in each, and
    // the loop's bound of 4 raised.
    const std::pair<const char*, const char*> keys[] = {
        {"Modem", "ModemInitString"}, {"Modem", "DialString"},
        {"Comm_Settings", "KV671ModemAddress"}, {"Comm_Settings", "DisconnectType"}};
    const std::string values[] = {s.InitString, s.DialString, std::to_string(s.UnitAddress),
                                  std::to_string(s.DisconnectType)};
    // A key that holds its value already (a missing one: the value its load
    // leaves) is not written: nobody changed it, and a read-only settings file
    // raises no box at exit for it.
    const ModemSettingsRecord unset{};
    const std::string unsetValues[] = {unset.InitString, unset.DialString, std::to_string(unset.UnitAddress),
                                       std::to_string(unset.DisconnectType)};
    for (size_t i = 0; i < 4; ++i) {
        const std::string stored = Global::ReadIniString(ini, keys[i].first, keys[i].second);
        // The comparison is by text, so a stored "07" is rewritten as "7". A string emptied by the
        // user still replaces a stored one.
        if (values[i] == stored || (stored.empty() && values[i] == unsetValues[i])) continue;
        if (!Platform::WriteProfileString(ini, keys[i].first, keys[i].second, values[i]))
            Platform::MsgBox(LanguageTexts(TxtIniWriteFailed), Platform::MbOkOnly);
    }
}

std::string ReadRescueString() { return Global::ReadIniString(ProgramIniPath(), "Modem", "RescueString"); }

}  // namespace Special

KV_REGISTER_START_VALUE(ModemSettings, {});
