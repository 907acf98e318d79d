#pragma once
// The KV 880's work modes as its logs know them, in one table: each mode's
// sample sheet and the log viewer's work mode for it, the sheet of an exported
// instrument log and its viewer work mode, how the viewer captions the
// reading, and the option of the work-mode question. Rows stand in the order
// the log viewer probes a workbook's sheets.
#include <array>
#include <optional>
#include <string>

namespace KV880Code {

struct WorkModeRow {
    // The instrument's work mode (entry 46: 0 conductivity, 1 concentration,
    // 2 TDS) and, for a concentration, the units of entry 49 it takes
    // (UnitFrom..UnitTo; 0..2 ppm, 3 %; -1 for the other modes).
    int Entry46;
    int UnitFrom, UnitTo;
    // The sample sheet and the viewer's work mode for it.
    const char* Sheet;
    int Mode;
    // The exported instrument log's sheet and the viewer's work mode for it.
    const char* LogSheet;
    int LogMode;
    // The reading's caption (a language text) and unit in the viewer's grid,
    // and its word in the instrument-log graph.
    int ReadingText;
    const char* ReadingUnit;
    const char* GraphWord;
    // The work-mode question's option: its text and its place.
    int OptionText;
    int Option;
};

inline constexpr int ECReadingText = 5369, ConcentrationText = 5361, TDSReadingText = 5370;

inline constexpr std::array<WorkModeRow, 4> WorkModes{{
    {0, -1, -1, "KV880EC$", 0, "KV880ECML$", 4, ECReadingText, "", "EC", 5369, 0},
    {2, -1, -1, "KV880TDS$", 3, "KV880TDSML$", 7, TDSReadingText, " (ppm)", "TDS", 5370, 1},
    {1, 0, 2, "KV880COM$", 1, "KV880COMML$", 5, ConcentrationText, " (ppm)", "Conc", 5372, 3},
    {1, 3, 3, "KV880COP$", 2, "KV880COPML$", 6, ConcentrationText, " (%)", "Conc", 5371, 2},
}};

// The row of the instrument's work mode (entry 46) and, for a concentration,
// its unit (entry 49); null when they name none.
inline const WorkModeRow* WorkModeOf(int entry46, std::optional<int> unit49) {
    for (const WorkModeRow& row : WorkModes) {
        if (row.Entry46 != entry46) continue;
        if (row.Entry46 != 1) return &row;  // only a concentration asks its unit
        if (unit49 && *unit49 >= row.UnitFrom && *unit49 <= row.UnitTo) return &row;
    }
    return nullptr;
}

// The row of a sample sheet, or of a viewer work mode (a sample or an
// instrument-log one); null for none.
inline const WorkModeRow* WorkModeOfSheet(const std::string& sheet) {
    for (const WorkModeRow& row : WorkModes)
        if (sheet == row.Sheet) return &row;
    return nullptr;
}
inline const WorkModeRow* WorkModeOfViewerMode(int mode) {
    for (const WorkModeRow& row : WorkModes)
        if (row.Mode == mode || row.LogMode == mode) return &row;
    return nullptr;
}

}  // namespace KV880Code
