/*
 * Works on one device's entries in the command table, from set-up through display to logging.
 * SetUpEngineEntries links the readings and the calibration record to the entries that receive
 * their further values. UpdateLeds takes the status letter from entry 9, or derives and stores it
 * there first, and turns it into colours. The cell functions format entries for a logged sample,
 * and GridRowText joins such cells into one line.
 */
#include "families/basic/BasicPanel.h"

#include <sstream>

#include "engine/EngineState.h"
#include "engine/Polling.h"
#include "families/common/window/ReadingText.h"
#include "services/Globals.h"
#include "services/Utilities.h"

namespace Basic {

namespace {

// Both lookups are range-checked, so a wrong device or entry number throws instead of touching
// other memory.
CommandEntry& Entry(int device, int entry) {
    return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry));
}

}  // namespace

// ---------------------------------------------------------------- engine set-up

void SetUpEngineEntries(int device, std::span<const int16_t> calibrationValueTypes, std::span<const EntryLimits> limits) {
    // Each reading is followed by one further value that goes to entry 9, where UpdateLeds looks
    // for the status letter. FollowCodes is filled from index 1.
    for (int i = 1; i <= 3; ++i) {
        CommandEntry& e = Entry(device, i);
        e.ExtraValues = 1;
        e.FollowCodes[1] = 9;
        e.ValueType = 3;
    }
    Entry(device, 9).ValueType = 4;
    CommandEntry& cal = Entry(device, 12);
    cal.ValueType = 3;
    // Two fixed values, entries 13 and 14, come before the family's own. With four value types
    // ExtraValues is 6, the follow codes are 13..18 and the types below go to entries 15..18.
    cal.ExtraValues = static_cast<int16_t>(2 + calibrationValueTypes.size());
    for (int k = 1; k <= cal.ExtraValues; ++k) cal.FollowCodes[k] = static_cast<int16_t>(12 + k);
    Entry(device, 13).ValueType = 1;
    Entry(device, 14).ValueType = 2;
    for (size_t k = 0; k < calibrationValueTypes.size(); ++k)
        Entry(device, 15 + static_cast<int>(k)).ValueType = calibrationValueTypes[k];
    Entry(device, 25).ValueType = 4;
    for (const EntryLimits& l : limits) {
        CommandEntry& e = Entry(device, l.entry);
        e.MinValue = Variant(l.minimum);
        e.MaxValue = Variant(l.maximum);
    }
}

void RaisePollPeriods(int device) {
    const int16_t minimum = Global::ComputeMinRefreshTime(static_cast<int16_t>(device));
    Global::RaiseDisplaySettingTime(minimum, static_cast<int16_t>(device));
}

// ---------------------------------------------------------------- display

DisplayField ReadingField(int device, int entry, int decimals, const char* refused, const char* none) {
    const CommandEntry& e = Entry(device, entry);
    DisplayField f;
    f.visible = e.Requested != 0;
    if (!f.visible) return f;
    if (e.Valid != 0)
        f.text = ReadingText::FormatFixed(e.Value.ToDouble(), decimals);
    else
        f.text = e.ErrorFlag != 0 ? refused : none;
    return f;
}

DisplayField TemperatureField(int device, int16_t tempUnit) {
    DisplayField f = ReadingField(device, 3, 1, ">>>", "---");
    const CommandEntry& t = Entry(device, 3);
    // Without a valid value the unit stays unset, so the unit label keeps its caption beside the
    // placeholder text.
    if (!f.visible || t.Valid == 0) return f;
    if (tempUnit == 1) {
        // Converted from the stored value, not from the text already rounded to one decimal.
        f.text = ReadingText::FormatFixed(Global::CelsiusToFahrenheit(t.Value.ToDouble()), 1);
        f.unit = "\u00B0F";
    } else {
        f.unit = "\u00B0C";
    }
    return f;
}

// ---------------------------------------------------------------- status and lamps

std::string DeriveStatusLetter(int device, const SettingItems& items, int readingEntry) {
    // The tests run in a fixed order: E while the reading has no answer or one of the three
    // settings is not valid, then N unless control is enabled, and only then A or C. With control
    // off, a value beyond the alarms therefore gives N, not A.
    const CommandEntry& reading = Entry(device, readingEntry);
    if (reading.Requested == 0) return "E";
    if (reading.Valid == 0 && reading.ErrorFlag == 0) return "E";
    // An item number outside 0..MaxCommandEntry counts as not valid, which keeps Entry from
    // throwing on it.
    auto valid = [&](int item) { return item >= 0 && item <= MaxCommandEntry && Entry(device, item).Valid != 0; };
    if (!valid(items.ControlEnableItem) || !valid(items.MinAlarmItem) || !valid(items.MaxAlarmItem)) return "E";
    if (Entry(device, items.ControlEnableItem).Value.ToDouble(-1) != 1) return "N";
    if (Global::IsOutOfRange(reading.Value.ToDouble(), Entry(device, items.MinAlarmItem).Value.ToDouble(),
                             Entry(device, items.MaxAlarmItem).Value.ToDouble()))
        return "A";
    return "C";
}

// A log transfer comes before everything else, then a device that does not answer; only after both
// does the letter count. Neither early return turns the blink phase.
void UpdateLeds(int device, const SettingItems& items, const LampRules& rules, bool logTransfer, PanelColours& c,
                bool& blinking) {
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    c.text = Colour::TextGreen;
    if (logTransfer) {
        c.controlLamp = c.alarmLamp = Colour::DarkGrey;
        c.panel = Colour::TransferGrey;
        c.text = Colour::DarkGrey;
        return;
    }
    if (r.Answering == 0 || (rules.needsConnected && r.Connected == 0)) {
        c.controlLamp = c.alarmLamp = Colour::DarkGrey;
        c.panel = Colour::Black;
        return;
    }
    CommandEntry& status = Entry(device, 9);
    // The derived letter is stored as a valid entry 9, so the code below treats it like one the
    // device sent.
    if (Listed(rules.derivingTypes, r.DeviceType)) {
        status.Value = Variant(DeriveStatusLetter(device, items, rules.readingEntry));
        status.Valid = -1;
    }
    // Returning here keeps the lamps and panel colour of the previous call; only the text colour
    // has been set.
    if (status.Valid == 0 && !rules.lastStoredLetter) return;
    std::string letter = status.Value.ToText();
    {
        // sameLamps holds two-character pairs separated by blanks: "XN" makes letter X light like
        // N. The walk goes on after a match, so a later pair can map the result again and the
        // order of pairs matters.
        std::istringstream pairs(rules.sameLamps);
        std::string pair;
        while (pairs >> pair)
            if (pair.size() == 2 && letter == pair.substr(0, 1)) letter = pair.substr(1);
    }
    if (letter == "N") {
        bool lit = true;
        // Under this rule N lights the lamps only when the control setting has been read and is 0;
        // otherwise both stay dark.
        if (rules.notEnabledNeedsSetting) {
            const int item = items.ControlEnableItem;
            lit = item >= 0 && item <= MaxCommandEntry && Entry(device, item).Valid != 0 &&
                  Entry(device, item).Value.ToDouble(-1) == 0;
        }
        c = lit ? PanelColours{Colour::Green, Colour::Red, Colour::Black, c.text}
                : PanelColours{Colour::DarkGrey, Colour::DarkGrey, Colour::Black, c.text};
    } else if (letter == "C") {
        c = {Colour::Green, Colour::DarkGrey, Colour::Black, c.text};
    } else if (letter == "A") {
        c.controlLamp = Colour::DarkGrey;
        // Lamp and panel are red in turn, one step per call, so the caller must keep the phase
        // between calls.
        if (!blinking) {
            c.alarmLamp = Colour::Red;
            c.panel = Colour::Black;
        } else {
            c.alarmLamp = Colour::DarkGrey;
            c.panel = Colour::Red;
        }
        blinking = !blinking;
    } else {
        c = {Colour::DarkGrey, Colour::DarkGrey, Colour::Black, c.text};
    }
}

// ---------------------------------------------------------------- log records

std::string ReadingCell(int device, int entry, int decimals, bool fahrenheit) {
    const CommandEntry& e = Entry(device, entry);
    // Unlike the display, a set ErrorFlag hides even a valid value here.
    if (e.Requested == 0 || e.ErrorFlag != 0 || e.Valid == 0) return " -- ";
    double v = e.Value.ToNumber().value();  // a value that is not a number ends the sample
    if (fahrenheit) v = Global::CelsiusToFahrenheit(v);
    return ReadingText::FormatFixed(v, decimals);
}

std::optional<std::string> SettingCell(int device, int item, int decimals) {
    // An absent setting gives no cell text at all, while one the model has but that is not valid
    // gives dashes.
    if (item >= AbsentItem) return std::nullopt;
    const CommandEntry& e = Entry(device, item);
    return e.Valid != 0 ? ReadingText::FormatFixed(e.Value.ToNumber().value(), decimals) : " -- ";
}

std::string GridRowText(std::span<const std::optional<std::string>> row) {
    std::string s;
    for (size_t i = 0; i < row.size(); ++i) {
        // The tab is added even for an absent cell, so later columns keep their place: "a",
        // absent, "b" becomes a, two tabs, b.
        if (i) s += '\t';
        if (row[i]) s += *row[i];
    }
    return s;
}

}  // namespace Basic
