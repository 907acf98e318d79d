/*
 * Writes an analyzer's settings as lines of label and value. A static table lists the lines in
 * report order, with the command table rows they read and how the value is formed; Builder walks
 * through it and hands finished lines to the report writer. A row that is absent gives no line,
 * and one that is present but not valid usually gives a dash. A value that cannot be turned into
 * text ends the run by an exception, and PutQMASettings then discards what was written. The
 * temperature unit line sets the state that the temperature lines after it use.
 */
#include "families/qma/QMASettingsReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/EngineState.h"
#include "engine/HexHelpers.h"
#include "families/common/editor/FieldRules.h"
#include "families/common/editor/SettingsReportWriter.h"
#include "families/qma/QMA2XX/QMABitTexts.h"
#include "families/qma/QMAEditorRules.h"
#include "families/qma/QMAEditorTexts.h"
#include "logs/SettingsLines.h"
#include "platform/DateText.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "services/LanguageTexts.h"

namespace QMASettingsReport {

namespace {

namespace Txt = QMAEditorTexts;

// Label parts: language texts, or the halogen's name and the two texts that
// move with the sub type.
constexpr int H = -1, S40 = -2, S97 = -3;

// How a line's value is formed. YesA reads Off and On, YesB Disabled and Enabled. The
// calibrations, Date, TempUnit and Temperature decide for themselves when a line is left out; the
// other kinds share the tests for presence and validity at the middle of Write.
enum class Kind { List, YesA, YesB, Number, Text, Period, Delta, Delay, Date, HalogenCalibration, PHCalibration,
                  TempUnit, Temperature };

// Either a fixed text or, when fixed is null, the number of a language text; the negative label
// parts such as H work here too.
struct Item {
    int text;
    const char* fixed;
};

// Describes one report line. For kinds with a single value the first row decides whether the line
// appears and whether it shows the dash.
struct Line {
    std::vector<int> row;     // the row; a date's year, month and day rows
    std::vector<int> label;   // the label's texts, joined by a blank
    Kind kind;
    const char* pattern;      // Number: the number's form
    std::vector<Item> list;   // List: the items by value
    // Null for the two calibration kinds, which leave the line out instead of writing a dash and
    // so must not reach PutWithUnits.
    const char* dash;
    // Dropped together with the value when that is not valid.
    const char* unitIn;       // joined to a valid value
    // Stays even behind the dash.
    const char* unitAfter;    // after the value or the dash
};

Item T(int n) { return {n, nullptr}; }
Item F(const char* s) { return {0, s}; }

const char* const MgL = " mg/L";
const char* const PHUnit = " pH";
const char* const MVUnit = " mV";

// The order of the entries is the order of the report. The entry of kind TempUnit has to stand
// before those of kind Temperature, which are skipped until it has set the unit. In a List the
// position of an item is the stored value, so items must not be reordered: for row 106, value 10
// gives "1.5".
const std::vector<Line>& Lines() {
    using K = Kind;
    using namespace QMAEditorTexts;
    static const std::vector<Line> lines = {
        {{84}, {Language}, K::List, nullptr, {F("L1"), F("L2"), F("L3"), F("L4"), F("L5")}, D1, nullptr, nullptr},
        {{53}, {AnalogOutput}, K::List, nullptr,
         {F("0..10 mV"), F("0..100 mV"), F("0..1 V"), F("4..20 mA"), F("0..20 mA"), T(ReportControllerOutput)}, D1,
         nullptr, nullptr},
        {{92}, {AnalogOutput, Quantity}, K::List, nullptr, {T(H), T(PH), T(ORP), T(Temperature)}, D1, nullptr, nullptr},
        {{76}, {WorkingMode}, K::List, nullptr, {T(ControllerOff), T(Automatic), T(Manual)}, D1, nullptr, nullptr},
        {{77}, {AlarmRelay}, K::YesB, nullptr, {}, D1, nullptr, nullptr},
        {{78}, {S40}, K::YesB, nullptr, {}, D1, nullptr, nullptr},
        {{99}, {PHDosingRelay}, K::YesB, nullptr, {}, D1, nullptr, nullptr},
        {{79}, {SystemErrorOutput}, K::YesB, nullptr, {}, D1, nullptr, nullptr},
        {{80}, {Stirrer}, K::YesB, nullptr, {}, D1, nullptr, nullptr},
        {{81}, {Valve}, K::YesB, nullptr, {}, D1, nullptr, nullptr},
        {{82}, {CellLed}, K::YesB, nullptr, {}, D1, nullptr, nullptr},
        {{83}, {ReagentPump}, K::YesB, nullptr, {}, D1, nullptr, nullptr},
        {{46}, {H, Period}, K::Period, nullptr, {}, D1, nullptr, nullptr},
        {{47}, {H, DosingSetpointAfterName}, K::Number, "#0.00", {}, D1, MgL, nullptr},
        {{48}, {H, DosingDeltaAfterName}, K::Delta, nullptr, {}, D1, MgL, nullptr},
        {{49}, {H, HighAlarm}, K::Number, "#0.00", {}, D1, MgL, nullptr},
        {{50}, {H, HighAlarm, Status}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{51}, {H, LowAlarm}, K::Number, "#0.00", {}, D1, MgL, nullptr},
        {{52}, {H, LowAlarm, Status}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{131}, {H, AllAlarms, Status}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{54}, {H, OutputRangeAfterName, Minimum}, K::Number, "#0.00", {}, D2, MgL, nullptr},
        {{55}, {H, OutputRangeAfterName, Maximum}, K::Number, "#0.00", {}, D2, MgL, nullptr},
        {{85}, {UsedDoses}, K::Text, nullptr, {}, D1, nullptr, nullptr},
        {{86}, {DosesLeft}, K::Text, nullptr, {}, D1, nullptr, nullptr},
        {{87, 88, 89}, {H, LastCalibration}, K::HalogenCalibration, nullptr, {}, nullptr, nullptr, nullptr},
        {{136}, {H, StatusAtMaximumOnTime, On}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{135}, {H, MaximumOnTime}, K::Number, "##0", {}, D1, nullptr, nullptr},
        {{115, 116, 117}, {PH, LastCalibration}, K::PHCalibration, nullptr, {}, nullptr, nullptr, nullptr},
        {{102}, {PH, DosingControl}, K::List, nullptr, {T(DosingOff), T(DosingOn)}, D1, nullptr, nullptr},
        {{103}, {Dosing, Type}, K::List, nullptr, {T(Proportional), T(OnOff)}, D1, nullptr, nullptr},
        {{105}, {PH, Dosing}, K::Number, "#0.00", {}, D1, PHUnit, nullptr},
        {{104}, {PH, Period}, K::Number, "##0", {}, D1, nullptr, nullptr},
        {{106}, {PH, DosingDeltaAfterName}, K::List, nullptr,
         {F("0.1"), F("0.2"), F("0.3"), F("0.4"), F("0.5"), F("0.6"), F("0.7"), F("0.8"), F("0.9"), F("1.0"), F("1.5"),
          F("2.0")},
         D1, nullptr, nullptr},
        {{107}, {PH, Hysteresis}, K::Number, "##0.00", {}, D1, PHUnit, nullptr},
        {{108}, {PH, HighAlarm}, K::Number, "#0.00", {}, D1, nullptr, PHUnit},
        {{109}, {PH, HighAlarm, Status}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{110}, {PH, LowAlarm}, K::Number, "#0.00", {}, D1, nullptr, PHUnit},
        {{111}, {PH, LowAlarm, Status}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{132}, {PH, AllAlarms, Status}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{113}, {PH, OutputRangeAfterName, Minimum}, K::Number, "#0.00", {}, D2, nullptr, PHUnit},
        {{112}, {PH, OutputRangeAfterName, Maximum}, K::Number, "#0.00", {}, D2, nullptr, PHUnit},
        {{138}, {PH, StatusAtMaximumOnTime, On}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{137}, {PH, MaximumOnTime}, K::Number, "##0", {}, D1, nullptr, nullptr},
        {{124}, {Temperature, Unit}, K::TempUnit, nullptr, {T(Celsius), T(Fahrenheit)}, D1, nullptr, nullptr},
        {{125}, {Temperature, HighAlarm}, K::Temperature, nullptr, {}, D1, nullptr, nullptr},
        {{127}, {Temperature, LowAlarm}, K::Temperature, nullptr, {}, D1, nullptr, nullptr},
        {{130}, {Temperature, OutputRangeAfterName, Minimum}, K::Temperature, nullptr, {}, D2, nullptr, nullptr},
        {{129}, {Temperature, OutputRangeAfterName, Maximum}, K::Temperature, nullptr, {}, D2, nullptr, nullptr},
        {{126}, {Temperature, HighAlarm, Status}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{128}, {Temperature, LowAlarm, Status}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{134}, {Temperature, AllAlarms, Status}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{118}, {ORP, HighAlarm}, K::Number, "###0", {}, D1, nullptr, MVUnit},
        {{119}, {ORP, HighAlarm, Status}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{120}, {ORP, LowAlarm}, K::Number, "###0", {}, D1, nullptr, MVUnit},
        {{121}, {ORP, LowAlarm, Status}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{133}, {ORP, AllAlarms, Status}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{123}, {ORP, OutputRangeAfterName, Minimum}, K::Number, "###0", {}, D2, nullptr, nullptr},
        {{122}, {ORP, OutputRangeAfterName, Maximum}, K::Number, "###0", {}, D2, nullptr, nullptr},
        {{62}, {SendSms}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{64}, {Telephone1Enabled}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{65}, {TelephoneNumber1}, K::Text, nullptr, {}, D1, nullptr, nullptr},
        {{66}, {Telephone2Enabled}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{67}, {TelephoneNumber2}, K::Text, nullptr, {}, D2, nullptr, nullptr},
        {{68}, {GsmChargeCheck}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{69, 70, 71}, {ExpiryDate}, K::Date, nullptr, {}, D1, nullptr, nullptr},
        {{72}, {RemainingSms}, K::Number, "###0", {}, D1, nullptr, nullptr},
        {{73}, {Repetitions}, K::Text, nullptr, {}, D1, nullptr, nullptr},
        {{74}, {Delay}, K::Delay, nullptr, {}, D1, nullptr, nullptr},
        {{75}, {Remote}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{93}, {S97, Events}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{94}, {PHEvents}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{95}, {ORPEvents}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{96}, {TemperatureEvents}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{97}, {InformationSms, SettingsAfterSms}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
        {{98}, {InformationSms, ErrorsAfterSms}, K::YesA, nullptr, {}, D1, nullptr, nullptr},
    };
    return lines;
}

// A value that cannot be written: the report is given up.
struct Unwritable {};

// Serves one report: it keeps references to the device's command table and record and carries the
// temperature unit from line to line. The device number is used as an index unchecked, so the
// caller has to test it first.
class Builder {
public:
    Builder(int device, const std::string& deltaText)
        : table_(CommandTable[device]), record_(Devices[device]), s_(QMA2XX::SubTypeNumber(record_.DevSubType)),
          delta_(deltaText) {}

    void Run() {
        writer_.Add("");
        writer_.Add("   ");
        writer_.Add("   ");
        const std::string name = Global::GetModelName(record_.DeviceType);
        // Strips leading blanks from the model name. For a name of blanks only, find_first_not_of
        // gives npos; the min turns that into the name's length, so substr returns an empty text
        // instead of throwing.
        writer_.Label(Txt::Type, name.substr(std::min(name.find_first_not_of(' '), name.size())) + record_.DevSubType);
        const std::string ident = table_[25].Value.ToText();
        // Model and version are taken from the device record only when the identification text has
        // at least ten characters; a shorter one gives " - " for both.
        const bool long10 = ident.size() >= 10;
        writer_.Label(Txt::Model, long10 ? record_.DeviceModel : " - ");
        writer_.Label(Txt::FirmwareVersion, long10 ? record_.Version : " - ");
        // The identification holds several fields parted by NUL characters, so it must be passed
        // on as a string with its length, not as a C string.
        writer_.Label(Txt::HardwareVersion, Global::GetNulSeparatedField(ident, 3));
        writer_.Label(Txt::SerialNumber, Global::GetNulSeparatedField(ident, 4));
        for (const Line& l : Lines()) Write(l);
    }

private:
    std::string Text(int part) const {
        // The halogen names lie downwards from chlorine while the two texts below lie upwards,
        // hence the different signs: for sub type 2 the name is ChlorineName - 2, the relay text
        // ChlorineDosingRelay + 2.
        if (part == H) return LanguageTexts(Txt::ChlorineName - s_);
        if (part == S40) return LanguageTexts(Txt::ChlorineDosingRelay + s_);
        if (part == S97) return LanguageTexts(Txt::ChlorineEventsName + s_);
        return LanguageTexts(part);
    }
    std::string Label(const Line& l) const {
        std::string out;
        for (size_t i = 0; i < l.label.size(); ++i) out += (i ? " " : "") + Text(l.label[i]);
        return out;
    }
    // State decides whether a line exists at all, Valid whether it shows a value or the dash.
    bool Present(int row) const { return table_[row].State != 0; }
    bool Valid(int row) const { return table_[row].Valid != 0; }
    double Number(int row) const {
        const auto n = table_[row].Value.ToNumber();
        // Leaves the whole report, not just this line; PutQMASettings catches it.
        if (!n) throw Unwritable{};
        return *n;
    }
    // A list's item by value; D3 for a value outside the list.
    std::string ListItem(int row, const std::vector<Item>& items) const {
        const double v = Number(row);
        // Tested before the cast, so that a negative, fractional or too large value does not
        // become an index. With the three items of row 76, value 2 gives the third and value 3
        // gives D3.
        if (v < 0 || v != std::floor(v) || v >= static_cast<double>(items.size())) return D3;
        const Item& it = items[static_cast<size_t>(v)];
        return it.fixed ? it.fixed : Text(it.text);
    }
    std::string Date(int yearRow, int monthRow, int dayRow, DateForm form = DateForm::UserShort) const {
        // The parts are rounded to whole numbers; CalendarDate then brings months and days outside
        // their range into a real date.
        return CalendarDate(std::lround(Number(yearRow)), std::lround(Number(monthRow)), std::lround(Number(dayRow)),
                            form);
    }
    void Add(const std::string& label, const std::string& value) { writer_.Add(Global::PadSettingsLabel(label) + value); }
    void Put(const Line& l, const std::string& value) { Add(Label(l), value); }
    void PutWithUnits(const Line& l, int row, const std::string& validValue) {
        // With row 108 valid at 7.6 the line reads "7.60 pH", and without a valid value the dash
        // is followed by " pH". Row 47 carries its unit in unitIn and shows the dash alone.
        std::string v = Valid(row) ? validValue + (l.unitIn ? l.unitIn : "") : l.dash;
        if (l.unitAfter) v += l.unitAfter;
        Put(l, v);
    }

    // Works in two stages: the first switch finishes the kinds with rules of their own and
    // returns, and the rest fall through to the common tests and the second switch.
    void Write(const Line& l) {
        const int row = l.row[0];
        switch (l.kind) {
        case Kind::HalogenCalibration: {
            // The date, factor and point belong together, so one value that is not valid leaves
            // out the whole block.
            for (int r : {87, 88, 89, 90, 91})
                if (!Valid(r)) return;
            const std::string date = Date(87, 88, 89);
            // Row 9 is the warning word. It is consulted only when valid; otherwise the
            // calibration is written as not due.
            const bool warning = Valid(9) && QMAEditorRules::WarningBit(table_[9].Value.ToText(), 1);
            if (warning) {
                // A due calibration is reported by its date and the notice alone, without factor
                // and point.
                Put(l, date + " - " + LanguageTexts(Txt::CalibrationDue));
                return;
            }
            Put(l, date);
            Add(Text(H) + " " + Text(Txt::CalibrationFactor), FieldRules::FormatPattern(Number(90), "0.000"));
            Add(Text(H) + " " + Text(Txt::CalibrationPoint), FieldRules::FormatPattern(Number(91), "0.00"));
            return;
        }
        case Kind::PHCalibration:
            // Row 114, the calibration point, is required as well, though it is not among the rows
            // of the table entry.
            for (int r : {115, 116, 117, 114})
                if (!Valid(r)) return;
            Put(l, Date(115, 116, 117));
            Add(Text(Txt::PH) + " " + Text(Txt::CalibrationPoint), FieldRules::FormatPattern(Number(114), "0.00"));
            return;
        case Kind::Date:
            // One absent part leaves the line out; when the three are present but one is not
            // valid, the line shows the dash.
            if (!Present(69) || !Present(70) || !Present(71)) return;
            // Its label names the form, "Expiry date (dd/mm/yyyy)", as the
            // editor's box beside it takes the date.
            Put(l, Valid(69) && Valid(70) && Valid(71) ? Date(69, 70, 71, DateForm::DayMonthYear) : l.dash);
            return;
        case Kind::TempUnit:
            // Cleared before any return, so that without a usable unit the temperature lines are
            // left out rather than written in a guessed one.
            unitText_.clear();
            fahrenheit_ = -1;
            if (!Present(row)) return;
            if (!Valid(row)) {
                Put(l, l.dash);
                return;
            }
            Put(l, ListItem(row, l.list));
            // Only 0 and 1 set the unit. Another whole number still gets its line, with D3 from
            // ListItem, but no temperature lines follow it.
            if (const double v = Number(row); v == 0 || v == 1) {
                fahrenheit_ = static_cast<int>(v);
                unitText_ = Registry::TemperatureUnitText(static_cast<int16_t>(v));
            }
            return;
        case Kind::Temperature:
            if (fahrenheit_ < 0 || !Present(row)) return;
            // The unit is part of the value passed in, not of unitIn or unitAfter, because it is
            // known only at run time; the dash therefore stands without it. In Fahrenheit a stored
            // 40 becomes 104.0.
            PutWithUnits(l, row,
                         fahrenheit_ ? FieldRules::FormatPattern(QMAEditorRules::ToFahrenheit(Number(row)), "##0.0")
                                           + unitText_
                                     : FieldRules::FormatPattern(Number(row), "#0.0") + unitText_);
            return;
        default: break;
        }
        if (!Present(row)) return;
        // The value text may stay empty here, since PutWithUnits writes the dash in its place.
        if (!Valid(row)) {
            PutWithUnits(l, row, {});
            return;
        }
        std::string value;
        switch (l.kind) {
        case Kind::List: value = ListItem(row, l.list); break;
        case Kind::YesA: value = ListItem(row, {T(Txt::Off), T(Txt::On)}); break;
        case Kind::YesB: value = ListItem(row, {T(Txt::Disabled), T(Txt::Enabled)}); break;
        case Kind::Number: {
            const auto n = table_[row].Value.ToNumber();
            // A setting that is not a number is written as it stands, so unlike the kinds that
            // call Number it does not end the report.
            value = n ? FieldRules::FormatPattern(*n, l.pattern) : table_[row].Value.ToText();
            break;
        }
        case Kind::Text: value = table_[row].Value.ToText(); break;
        case Kind::Period:
            value = FieldRules::FormatPattern(Number(row), "#0") + " " + LanguageTexts(Txt::Minutes);
            break;
        case Kind::Delay: value = table_[row].Value.ToText() + " " + LanguageTexts(Txt::Minutes); break;
        case Kind::Delta: {
            // The row only decides whether the line appears and is valid; the value shown is the
            // text the caller passed in, with one decimal if it is a number and unchanged if not.
            const auto n = FieldRules::ToNumber(delta_);
            value = n ? FieldRules::FormatPattern(*n, "0.0") : delta_;
            break;
        }
        default: break;
        }
        PutWithUnits(l, row, value);
    }

    const DeviceCommandTable& table_;
    const DeviceRecord& record_;
    // Initialised from record_, so it has to stay declared after it: members are set up in the
    // order of their declaration.
    const int s_;
    const std::string delta_;
    SettingsReportWriter writer_;
    // -1 while no unit is known, then 0 for Celsius or 1 for Fahrenheit.
    int fahrenheit_ = -1;
    std::string unitText_;
};

// Rounds towards minus infinity where C++ division rounds towards zero: for -1 and 12 the quotient
// 0 is lowered by 1 to -1. The date code needs this for values below zero; b is expected to be
// positive.
long FloorDiv(long a, long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1 March of year 0 and back (the proleptic Gregorian calendar).
long DaysFromCivil(long y, long m, long d) {
    // The year is counted from March, so January and February belong to the year before. This puts
    // the leap day last, where it shifts no other month.
    y -= m <= 2;
    const long era = FloorDiv(y, 400);
    const long yoe = y - era * 400;
    // Day of that year from 0. The 153 days of five months from March on give the month starts: 1
    // March gives 2 / 5 = 0, and 1 January, month 10, gives 1532 / 5 = 306.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years have 146097 days, so eras can be counted as whole blocks.
    return era * 146097 + doe;
}

// The inverse of DaysFromCivil for any day number, negative ones included, as FloorDiv keeps the
// day within the era at 0 or above.
Platform::LocalDateTime CivilFromDays(long z) {
    const long era = FloorDiv(z, 146097);
    const long doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. On the era's last day, 146096, this is
    // 146096 - 100 + 4 - 1 = 145999, which gives year 399; without the correction it would come
    // out as 400.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp + (mp < 10 ? 3 : -9);
    Platform::LocalDateTime t;
    // January and February were counted to the year before, so their calendar year is one higher.
    t.year = static_cast<int>(yoe + era * 400 + (m <= 2));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    return t;
}

}  // namespace

// Makes a date of any year, month and day without refusing one. Two-digit years up to 29 are taken
// as 20xx, 30 to 99 as 19xx. Year 24, month 13, day 31 becomes 2024, then January 2025 by the
// carry, and so 31 January 2025.
std::string CalendarDate(long year, long month, long day, DateForm form) {
    if (year >= 0 && year <= 29) year += 2000;
    else if (year >= 30 && year <= 99) year += 1900;
    // The month carries into the year, the day into the month.
    year += FloorDiv(month - 1, 12);
    // Uses the month as it was given, so the year has to be carried first. Month 0 gives -1 + 12 +
    // 1 = 12, December of the year before.
    month = month - 1 - FloorDiv(month - 1, 12) * 12 + 1;
    // Counting on from the first of the month lets the day run over either end: 30 February 2023
    // becomes 2 March, and day 0 is the last day of the month before.
    const auto date = CivilFromDays(DaysFromCivil(year, month, 1) + day - 1);
    if (form == DateForm::UserShort) return Platform::ShortDateText(date);
    char text[32];
    // Independent of the regional settings, because the label beside this date names the form.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", static_cast<int>(date.day), static_cast<int>(date.month),
                  static_cast<int>(date.year));
    return text;
}

// Clears the settings lines before any test, so that a refused call does not leave an earlier
// report standing.
Result PutQMASettings(int device, const std::string& deltaText) {
    Global::ClearSettingsLines();
    // Has to come before the first access to Devices. MaxDevices itself is accepted as a device
    // number.
    if (device < 0 || device > MaxDevices) return Result::Failed;
    if (Devices[device].DeviceWindowOpen == 0) return Result::NoDeviceWindow;
    try {
        Builder(device, deltaText).Run();
        return Result::Written;
    } catch (const Unwritable&) {
        // the caller tells that no report was made.
        Global::ClearSettingsLines();
        // Same result as for a device number out of range; lines written before the failure are
        // gone, so a partial report is not left behind.
        return Result::Failed;
    }
}

}  // namespace QMASettingsReport
