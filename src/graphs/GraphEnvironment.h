// What the graphs need from the rest of the program: language texts, the
// device record and command table of the graphed device, model names and
// the quantity count of a log. The program wires these at start-up; each
// has a default so that the graph code runs on its own (tests, tools).
#pragma once

#include <QColor>

#include "registry/FamilyDescriptor.h"
#include <functional>
#include <optional>
#include <string>

namespace Modulo3 {

struct GraphHost {
    // Language text n of the current language.
    std::function<std::string(int)> Text;
    // Device record of slot n: answering, instrument-log data window open.
    std::function<bool(int)> DeviceAnswering;
    std::function<bool(int)> LogDataWindowOpen;
    // Current value of a command-table entry of a device (default: the
    // engine's command table).
    std::function<std::optional<double>(int device, int entry)> EntryValue;
    // Display name of a type code with one leading blank (" pH 640").
    std::function<std::string(const std::string&)> ModelName;
    // Number of plottable quantities of a log (type code, model code).
    std::function<int(const std::string&, const std::string&)> QuantityCount;
    // Shows a help topic.
    std::function<void(int)> ShowHelp;
};

GraphHost& Host();

std::string GraphText(int n);
// The temperature unit's symbol on an axis: "°C" for unit 0 (Celsius), "°F"
// for unit 1 (Fahrenheit), nothing for any other.
std::string DegreeSymbol(int tempUnit);
QColor GraphTextColour();
char GraphDateSeparator();
char GraphTimeSeparator();
void SetGraphDateTimeSeparators(char dateSeparator, char timeSeparator);

// The date and time separators and the decimal separator of the log read back
// to their start (registered with the program state; the model, the graphed
// device and the open flags are reset by GraphModel, the font by GraphDrawing).
void ResetGraphSeparators();

// Defaults that follow the descriptors of the program's families.
int DefaultGraphQuantityCount(const std::string& type, const std::string& model);
std::string DefaultModelName(const std::string& type);
// How the family of the type code has its logs graphed (a profile of kind None
// for a code no family serves).
const Registry::GraphProfile& GraphProfileOf(const std::string& type);
// What the graph offers for a model variant (the family's Graphs.Variant rule;
// nothing beyond the profile when it has none).
Registry::GraphVariantBoxes GraphVariantOf(const std::string& type, const std::string& variant);
// The family's own captions of a graph in a work mode (its Graphs.Captions
// rule), over the names taken from the log's columns; nothing when it has none.
void ApplyFamilyGraphCaptions(const std::string& type, const std::string& variant, int workMode);

}  // namespace Modulo3
