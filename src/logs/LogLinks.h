#pragma once
// Values of neighbouring parts of the program that the device log workbooks and
// the log grid read or set: the program-wide temperature unit, the flags that
// decide whether a workbook name is asked, the command-table entries that give
// a device's work mode and range, and the graph's work mode. They read the
// owners' values (registry, engine); the main window points the two flags at
// its own and the graph's work mode at the graph's, and tests replace any of them.
#include <cstdint>
#include <functional>
#include <string>

namespace LogLinks {

struct Links {
    // TempUnit: 0 Celsius, 1 Fahrenheit; TempUnitText: the unit's text.
    std::function<int16_t()> TempUnit = [] { return int16_t{0}; };
    std::function<std::string()> TempUnitText = [] { return std::string("\xC2\xB0" "C"); };
    // AskFileName of the communication settings: ask names during Connect All.
    std::function<int16_t()> AskFileName = [] { return int16_t{0}; };
    // The main window's AskLogFileName and ConnectingAll flags (-1 set, 0 clear).
    int16_t* AskLogFileName = nullptr;
    int16_t* ConnectingAll = nullptr;
    // A device's command-table entry: whether it holds a valid answer, and its value.
    std::function<bool(int device, int entry)> EntryValid = [](int, int) { return false; };
    std::function<std::string(int device, int entry)> EntryValue = [](int, int) { return std::string(); };
    // GraphWorkMode of the graph being opened, and whether the instrument-log
    // data window is open (-1) or not (0).
    std::function<int16_t()> GraphWorkMode = [] { return int16_t{255}; };
    std::function<int16_t()> LogDataFormOpen = [] { return int16_t{0}; };
};

Links& Current();
// The links back to the owners' values, as the program starts with them.
void ResetLinks();

// Own copies of the two main-window flags, used until the program points the
// links at the main window's.
int16_t& AskLogFileName();
int16_t& ConnectingAll();

}  // namespace LogLinks
