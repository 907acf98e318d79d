#pragma once
// Where an instrument-log lot goes: the "ML" sheet of the export workbook by
// the device's type code and the lot's kind, and whether its graph takes the
// lot's kind as its work mode. One row per type code; a family whose logs are
// downloaded adds its row here.
#include <functional>
#include <optional>
#include <string>

namespace MeasLogSheets {

struct Row {
    const char* TypeCode;
    const char* PHSheet;   // table name of the pH lots' sheet ("pH671ML$")
    const char* ORPSheet;  // of the ORP lots
};

// The sheet of a lot (kind 0 pH, 1 ORP); "" when the type code has none.
std::string SheetName(const std::string& typeCode, int lotType);

// Where a lot of a device goes when its family decides by the device's state
// rather than by the lot's kind: the sheet and the work mode of its graph.
struct Target {
    std::string sheet;
    int graphWorkMode;
    // The graph's name of the lot's reading; empty: by the lot's kind.
    std::string readingLabel;
    // The heading of the lot's reading in the lots and samples grids and its
    // unit; an empty heading: the pH and mV columns of the lot's kind. The
    // unit also captions the lot graph's reading (empty: the work mode's).
    std::string readingHeading;
    std::string readingUnit;
    // The report layout the lot prints with (a file of the program folder),
    // its reading headed by the heading and unit above; empty: the layout of
    // the lot's kind.
    std::string report;
};
using Rule = std::function<std::optional<Target>(int device, int lotType)>;
// A family's rule for its type code (replacing an earlier one); the rows above
// serve the type codes without a rule.
void SetRule(const std::string& typeCode, Rule rule);
// The lot's target for the device: the family's rule, else the row of its type
// code (the lot's kind as the graph's work mode); nothing when neither names one.
std::optional<Target> TargetFor(int device, const std::string& typeCode, int lotType);

}  // namespace MeasLogSheets
