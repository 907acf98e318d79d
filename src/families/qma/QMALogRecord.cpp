/*
 * Turns the current command table values of one analyzer into the text cells of a data sheet row.
 * The two stamps come first, then the cells of its model group, made by small formatters that give
 * the absent mark unless the entry was requested, is free of error and is valid. The cells carry
 * no names, so position alone tells what a cell is, and a change of order here moves the sheet's
 * columns.
 */
#include "families/qma/QMALogRecord.h"

#include "engine/EngineState.h"
#include "families/common/window/ReadingText.h"
#include "families/qma/QMA2XX/QMABitTexts.h"
#include "families/qma/QMA2XX/RegisterMapQMA.h"
#include "services/Utilities.h"

namespace QMALogRecord {
namespace {

constexpr int DateStampEntry = 182, TimeStampEntry = 183;

const CommandEntry& Entry(int device, int entry) { return CommandTable.at(static_cast<size_t>(device))[entry]; }

bool Present(const CommandEntry& e) { return e.Requested != 0 && e.ErrorFlag == 0 && e.Valid != 0; }

}  // namespace

std::vector<std::string> ComposeSheetRow(int device, bool displayFlagGate, int16_t tempUnit) {
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    // The decimals follow the halogen: 1.26 is written as 1.26 for sub type 0 and as 1.3 for the
    // others.
    const int decimals = QMA2XX::SubTypeNumber(r.DevSubType) == 0 ? 2 : 1;
    const auto concentration = [&](int entry) {
        const CommandEntry& e = Entry(device, entry);
        return Present(e) ? ReadingText::FormatFixed(e.Value.ToDouble(), decimals) : std::string(Absent);
    };
    const auto ph = [&](int entry) {
        const CommandEntry& e = Entry(device, entry);
        return Present(e) ? ReadingText::FormatFixed(e.Value.ToDouble(), 2) : std::string(Absent);
    };
    // The gate of the pH, ORP and temperature readings.
    const auto shown = [&](int flagEntry) {
        // Without the gate the flag entries are not looked at, so a reading then depends on its
        // own entry alone.
        if (!displayFlagGate) return true;
        const CommandEntry& f = Entry(device, flagEntry);
        return f.Valid != 0 && f.Value.ToDouble(1) == 0;
    };
    // Entry 105 goes through ph directly in the rows below, so a display flag hides the reading
    // but not that cell.
    const auto gatedPH = [&] { return shown(175) ? ph(2) : std::string(Absent); };
    const auto orp = [&] {
        const CommandEntry& e = Entry(device, 4);
        return shown(176) && Present(e) ? e.Value.ToText() : std::string(Absent);
    };
    const auto temperature = [&] {
        const CommandEntry& e = Entry(device, 3);
        if (!shown(177) || !Present(e)) return std::string(Absent);
        const double c = e.Value.ToDouble();
        // Converted before rounding, so one decimal is exact in either unit: 25 degrees Celsius
        // gives 77.0.
        return ReadingText::FormatFixed(tempUnit == 1 ? Global::CelsiusToFahrenheit(c) : c, 1);
    };

    // The stamps are copied as they stand, without the test for presence that the other cells
    // pass.
    std::vector<std::string> row{Entry(device, DateStampEntry).Value.ToText(),
                                 Entry(device, TimeStampEntry).Value.ToText()};
    switch (QMA2XX::GroupOf(r.DeviceType)) {
    case QMA2XX::ModelGroup::QMA26:
        row.insert(row.end(), {concentration(1), concentration(49), concentration(51), concentration(47)});
        break;
    case QMA2XX::ModelGroup::QMA27:
    case QMA2XX::ModelGroup::QMA29:
        row.insert(row.end(), {concentration(1), concentration(47), gatedPH(), ph(105), temperature()});
        break;
    case QMA2XX::ModelGroup::QMA28:
        row.insert(row.end(), {concentration(1), concentration(47), gatedPH(), ph(105), orp(), temperature()});
        break;
    case QMA2XX::ModelGroup::None:
        break;
    }
    return row;
}

}  // namespace QMALogRecord
