#pragma once
// Openers of the families' dialogs reached from the Device menu, the device
// pop-up and the network tree. One table keyed by the exact model code
// (DeviceRecord.DeviceType, e.g. "ZI640", "KV676", "QMA27"): each family
// registers its dialog per command for each code it serves, usually at start-up:
//
//     Menu::RegisterOpener(Menu::Opener::Options, "ZI640",
//                          [](int16_t device, const std::string& suffix) { ... show modally ... });
//
// The opener shows the dialog modally for `device`; `suffix` is what the caption
// ends with (" - " & text 336 or 1200 & " " & the number, already formatted,
// see CaptionSuffix). A later registration for the same command and code
// replaces the earlier one. The command itself applies the common refusals
// first (see Refusal) and does nothing for a code without an opener.
#include <cstdint>
#include <functional>
#include <string>

namespace Menu {

enum class Opener {
    Options,         // Options (menu, pop-up, tree options row)
    Settings,        // Instruments Settings (menu, pop-up, tree settings row, keypad button)
    SpecialOptions,  // Special Options
    RemoteKeypad,    // Remote Control
    InstrumentLog,   // Instrument Log Data
    DeviceLog,       // the log windows of a device (View Device Log)
};

using OpenerFunction = std::function<void(int16_t device, const std::string& captionSuffix)>;

void RegisterOpener(Opener command, const std::string& modelCode, OpenerFunction opener);
// Removes every registration (tests).
void ClearOpeners();
bool HasOpener(Opener command, const std::string& modelCode);

// What a command does for a device before any dialog opens.
enum class RefusalResult { Nothing, Message, Open };
// Disabled device: nothing; online and not answering: text 647; else open.
RefusalResult Refusal(int16_t enabled, int16_t answering, int16_t workOnline);

// " - " & text & " " & Str(device) (Str puts a blank before a positive number).
std::string CaptionSuffix(int captionText, int16_t device);

// Runs the command for the device: refusals, then the opener of its model code.
// `captionText` is 336 (menus) or 1200 (tree). True when a dialog was opened.
bool RunOpener(Opener command, int16_t device, int captionText);

}  // namespace Menu
