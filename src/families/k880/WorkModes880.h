#pragma once
// The KV 880's work modes as its logs know them, in one table: each mode's
// sample sheet and the log viewer's work mode for it, the sheet of an exported
// instrument log and its viewer work mode, how the viewer captions the
// reading, the option of the work-mode question, the reading's unit in the
// graphs and in a downloaded lot, and what is staged for printing. Rows stand in the order
// the log viewer probes a workbook's sheets.
#include <array>
#include <optional>
#include <string>

#include "logs/LogGrid.h"

namespace KV880Code {

// The unit the instrument's answers report the mode's reading in (a
// conductivity in uS or mS, a concentration in ppm or ppt), or none (TDS).
enum class AnswerUnit { None, Conductivity, Concentration };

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
    // The reading's unit in the graphs: a language text, or the literal when 0.
    int UnitText;
    const char* Unit;
    // The unit of a downloaded lot's reading, as the instrument's answers name it.
    AnswerUnit LotUnit;
    // Staged for printing: the samples, and the instrument log with this many
    // values; 0: neither is staged.
    int StagedLogValues;
    // The reading's caption in the device window's log grid, the unit after
    // it as in the graphs.
    int GridText;
    // The unit (a language text) of a setting whose answer's decimal-point
    // indicator (0..3) names it; 0: that indicator names none.
    std::array<int, 4> IndicatorUnitTexts;
};

inline constexpr int ECReadingText = 5369, ConcentrationText = 5361, TDSReadingText = 5370;
inline constexpr int ConcentrationPercentText = 5371, ConcentrationPpmText = 5372;
inline constexpr int ConductivityUnitText = 5363, ConductivityMilliUnitText = 5364;  // "uS", "mS"
inline constexpr int PpmText = 5508, PptText = 5509;                                 // "ppm", "ppt"

inline constexpr std::array<WorkModeRow, 4> WorkModes{{
    {0, -1, -1, "KV880EC$", 0, "KV880ECML$", 4, ECReadingText, "", "EC", ECReadingText, 0,
     ConductivityUnitText, "", AnswerUnit::Conductivity, 3, LogTexts::Conductivity,
     {ConductivityUnitText, ConductivityMilliUnitText, ConductivityMilliUnitText, ConductivityMilliUnitText}},
    {2, -1, -1, "KV880TDS$", 3, "KV880TDSML$", 7, TDSReadingText, " (ppm)", "TDS", TDSReadingText, 1,
     0, "ppm", AnswerUnit::None, 2, LogTexts::TDS, {PpmText, PptText, PptText, PptText}},
    {1, 0, 2, "KV880COM$", 1, "KV880COMML$", 5, ConcentrationText, " (ppm)", "Conc", ConcentrationPpmText, 3,
     0, "ppm", AnswerUnit::Concentration, 2, ConcentrationText, {PpmText, PptText, 0, 0}},
    {1, 3, 3, "KV880COP$", 2, "KV880COPML$", 6, ConcentrationText, " (%)", "Conc", ConcentrationPercentText, 2,
     0, "%", AnswerUnit::Concentration, 0, ConcentrationText, {PpmText, PptText, 0, 0}},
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
