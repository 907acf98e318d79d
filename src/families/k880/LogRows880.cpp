/*
 * Turns what a device has answered into its log: ComposeSampleRow makes the eight text cells of
 * one sample, LogColumns the headings and widths of the grid for them. Both read the command table
 * and leave it unchanged; scaling to the logged units happens on the way to text. They share one
 * column order, so a column moved in one has to move in the other. A sample that cannot be logged
 * comes back as an empty vector, which a caller has to test before it indexes a cell.
 */
#include "families/k880/LogRows880.h"

#include <cmath>

#include "engine/EngineState.h"
#include "families/common/editor/FieldRules.h"
#include "families/k880/KV880Code.h"
#include "families/k880/KV880DisplayView.h"
#include "families/k880/SetupCodes880.h"
#include "families/k880/WorkModes880.h"
#include "logs/LogGrid.h"
#include "platform/TextHelpers.h"
#include "services/LanguageTexts.h"

namespace KV880Code {

namespace {

constexpr int CelsiusText = 5376, FahrenheitText = 5377;
constexpr int MinAlarmText = 569, MaxAlarmText = 568;

// A negative device or entry becomes a huge number in the cast to size_t, so the range check of
// at() refuses it as well.
const CommandEntry& At(int device, int entry) { return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry)); }

// Stricter than the test of Valid alone that the settings below get: the item must also have been
// requested and have come back without an error.
bool Usable(const CommandEntry& e) { return e.Requested != 0 && e.ErrorFlag == 0 && e.Valid != 0; }

std::string Plain(double v) { return FieldRules::GeneralForm(v); }

// The decimal-point indicator an answer of the setting carried; 0 when none.
int Indicator(const CommandEntry& e) {
    const std::string& info = e.AdditionalInfo;
    // The first character alone counts. An empty text, a sign or a letter gives 0, the same as an
    // indicator of 0.
    return !info.empty() && info[0] >= '0' && info[0] <= '9' ? info[0] - '0' : 0;
}

// The number to divide a concentration setting by, with the pattern that shows as many decimals:
// 100 goes with two.
struct Divisor {
    double value;
    const char* pattern;
};
// Takes the value of G04 as an index into byFormat: 2 gives a divisor of 100 and the pattern
// "###0.00". An invalid entry or an unfit value gives nothing, and the caller decides whether that
// matters.
std::optional<Divisor> ConcentrationDivisor(int device) {
    const CommandEntry& e = At(device, Entry::G04);
    if (e.Valid == 0) return std::nullopt;
    const std::optional<double> v = e.Value.ToNumber();
    static const Divisor byFormat[] = {{1, "###0"}, {10, "###0.0"}, {100, "###0.00"}, {1000, "###0.000"}};
    // These tests guard the array index below. 1.5 is refused by the floor comparison, and so is a
    // NaN, which passes both range tests but is unequal to itself.
    if (!v || *v < 0 || *v > 3 || *v != std::floor(*v)) return std::nullopt;
    return byFormat[static_cast<int>(*v)];
}

}  // namespace

std::vector<std::optional<std::string>> ComposeSampleRow(int device, const KV880WindowValues& values, int tempUnit) {
    const std::optional<int> mode = WorkModeOf(device);
    if (!mode || *mode < 0 || *mode > 2) return {};
    // The units of the answers decide the factors: a conductivity in mS and a
    // concentration in ppt are logged in uS and ppm.
    const double conductivity = values.ReadingUnitAnswer == "mS" ? 1000 : 1;
    const double concentration = TextHelpers::Trim(values.KV880_CrtConcMeasUnit) == "ppt" ? 1000 : 1;
    const std::string& format = values.KV880_1st_ReadingFormat;

    // Cells start out empty, so a setting skipped by a continue below stays empty, which differs
    // from a cell holding AbsentMark.
    std::vector<std::optional<std::string>> row(8);
    row[0] = At(device, Entry::ReadingDate).Value.ToText();
    row[1] = At(device, Entry::ReadingTime).Value.ToText();

    const CommandEntry& reading = At(device, Entry::Reading);
    if (!Usable(reading)) {
        row[2] = AbsentMark;
    } else {
        const double v = reading.Value.ToDouble(0);
        // Mode 1 writes the reading in the instrument's own format. The other modes use that
        // format for zero alone and write the rest in general form after scaling: 1.5 with the
        // unit mS is logged as 1500.
        if (*mode == 1)
            row[2] = FieldRules::FormatPattern(v * concentration, format);
        else if (v == 0)
            row[2] = FieldRules::FormatPattern(v, format);
        else
            row[2] = Plain(v * (*mode == 0 ? conductivity : concentration));
    }
    const CommandEntry& temperature = At(device, Entry::Temperature);
    if (!Usable(temperature)) {
        row[3] = AbsentMark;
    } else {
        double t = temperature.Value.ToDouble(0);
        // The table's value is taken as Celsius: 25 becomes 25 * 9 / 5 + 32 = 77.
        if (tempUnit == 1) t = t * 9 / 5 + 32;
        row[3] = FieldRules::FormatPattern(t, "####0.0");
    }

    // A missing divisor is no failure yet. It drops the sample only if a setting below needs it.
    const std::optional<Divisor> divisor = *mode == 1 ? ConcentrationDivisor(device) : std::nullopt;
    // The order here is the order of cells 4 to 7, so it must match the columns of LogColumns.
    const int settings[4] = {Entry::C30, Entry::C31, Entry::C11, Entry::C21};
    for (size_t c = 0; c < 4; ++c) {
        const CommandEntry& e = At(device, settings[c]);
        // State is tested before Valid: an entry with both at 0 leaves its cell empty instead of
        // getting the mark.
        if (e.State == 0) continue;
        if (e.Valid == 0) {
            row[4 + c] = AbsentMark;
            continue;
        }
        const int i = Indicator(e);
        const double v = e.Value.ToDouble(0);
        if (*mode == 1) {
            if (i > 1) continue;
            // Without the concentration format the setting cannot be written:
            // this sample is dropped, and logging goes on with the next.
            if (!divisor) return {};
            // With indicator 1, a setting of 2, the unit ppt and format 2, the result is 2 * 1000
            // / 100 = 20, shown with two decimals. With indicator 0 the factor is left out.
            row[4 + c] = FieldRules::FormatPattern((i == 1 ? v * concentration : v) / divisor->value, divisor->pattern);
            continue;
        }
        // The indicators that call for scaling differ by mode: 1, 2 and 4 in mode 0, 1 to 3 in
        // mode 2. With another indicator the answer's text is logged as it came.
        const bool scaled = *mode == 0 ? (i == 1 || i == 2 || i == 4) : (i >= 1 && i <= 3);
        const double factor = *mode == 0 ? conductivity : concentration;
        row[4 + c] = scaled ? Plain(v * factor) : e.Value.ToText();
    }
    return row;
}

std::array<LogColumn880, 8> LogColumns(int device, int tempUnit) {
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    // Each alarm column is shown by the options box of its own name: the low
    // alarm's ("Min alarm", column 4) by "Min. alarm", the high alarm's by
    // "Max. alarm". A variant without the low alarm's event (a 122) starts
    // with "Min. alarm" unticked and keeps its high alarm in view.
    const int16_t flags[8] = {r.DateShow,     r.TimeShow,     r.ParamReqShow1,  r.ParamReqShow2,
                              r.MinAlarmShow, r.MaxAlarmShow, r.R1SetPointShow, r.R2SetPointShow};
    int shown = 0;
    for (int16_t f : flags) shown += f != 0 ? 1 : 0;
    // One to seven visible columns share 8800 twips, rounded down: three get 2933 each. With eight
    // the width is fixed at 1200. With none the value goes unused, because hidden columns are set
    // to 1 below.
    const int width = shown >= 1 && shown <= 7 ? 8800 / shown : 1200;
    // A 0 marks a heading that is not a fixed text: columns 2 and 3 get theirs further down.
    const int captions[8] = {LogTexts::Date, LogTexts::Time, 0, 0, MinAlarmText, MaxAlarmText,
                             LogTexts::Relay1SetPoint, LogTexts::Relay2SetPoint};
    std::array<LogColumn880, 8> columns;
    for (size_t c = 0; c < 8; ++c) {
        columns[c].width = flags[c] != 0 ? width : 1;
        if (captions[c] != 0) columns[c].caption = LanguageTexts(captions[c]);
    }
    const CommandEntry& mode = At(device, Entry::G00);
    const CommandEntry& unit = At(device, Entry::G03);
    if (mode.Valid == 0 || unit.Valid == 0) {
        columns[2].caption = LanguageTexts(LogTexts::Conductivity);
    } else {
        const int m = static_cast<int>(mode.Value.ToDouble(-1)), u = static_cast<int>(unit.Value.ToDouble(-1));
        // The unit in brackets is a language text if the row names one, otherwise the row's fixed
        // string. When no row matches, the caption stays unset, and for modes other than 1 the
        // width becomes -1.
        if (const WorkModeRow* row = WorkModeOf(m, u))
            columns[2].caption = LanguageTexts(row->GridText) + " (" +
                                 (row->UnitText ? LanguageTexts(row->UnitText) : std::string(row->Unit)) + ")";
        else if (m != 1)
            columns[2].width = -1;  // the column keeps its width
    }
    if (r.ParamReqShow2 != 0)
        columns[3].caption =
            LanguageTexts(LogTexts::Temperature) + " (" + LanguageTexts(tempUnit == 1 ? FahrenheitText : CelsiusText) + ")";
    return columns;
}

}  // namespace KV880Code
