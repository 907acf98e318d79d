#pragma once
// The settings lines of a basic controller's printable report: one line per
// setting the model has, by a family's table of rows (the language text of the
// label, a line of its own or indented within its relay, and how the value is
// shown), from the device's command table and the editor's list texts.
#include <span>
#include <string>
#include <vector>

#include "families/basic/BasicSettings.h"

class SettingsReportWriter;

namespace Basic {

// The option texts of the three list settings, as the settings editor shows them.
struct ListOptions {
    std::vector<std::string> relay1, relay2, analogOutput;
};

enum class ReportShape { Label, Indented };
enum class ReportValue { Pattern, OnOff, Relay1List, Relay2List, AnalogList, Address };

struct ReportRow {
    int setting;
    int text;
    ReportShape shape;
    ReportValue show;
    const char* pattern;
    const char* notRead = nullptr;  // the placeholder of a value not read yet (null: the report's own)
};

// Writes the rows of the settings the model has (by the live view's items), in
// table order. False when a value cannot be shown or the report is full: the
// report ends at that line.
bool WriteSettingLines(SettingsReportWriter& out, int device, const SettingItems& items, const ListOptions& lists,
                       std::span<const ReportRow> rows);

}  // namespace Basic
