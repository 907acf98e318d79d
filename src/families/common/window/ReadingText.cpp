/*
 * Checks a reading answer through the engine and, once it is accepted, stamps the device's date
 * and time entries from the PC clock; the text helpers give those entries their form.
 */
#include "families/common/window/ReadingText.h"

#include <cmath>
#include <cstdio>

#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "platform/TextHelpers.h"
#include "logs/LogCells.h"
#include "services/Globals.h"

namespace ReadingText {

namespace {
using TextHelpers::TwoDigits;

}  // namespace

std::string FormatFixed(double value, int decimals) { return LogCells::FixedText(value, decimals); }

std::string DateText(const Platform::LocalDateTime& t) {
    return TwoDigits(t.day) + "/" + TwoDigits(t.month) + "/" + std::to_string(t.year);
}

std::string TimeText(const Platform::LocalDateTime& t) {
    // Without a regional separator the colon stands in, so the fields never run together.
    const std::string sep = LocaleTimeSep.empty() ? ":" : LocaleTimeSep;
    return TwoDigits(t.hour) + sep + TwoDigits(t.minute) + sep + TwoDigits(t.second);
}

void StampReading(int device) {
    // One clock reading serves both entries, so a stamp taken at midnight cannot pair the old date
    // with the new time.
    const Platform::LocalDateTime now = Platform::Now();
    CommandEntry& date = CommandTable.at(static_cast<size_t>(device)).at(182);
    CommandEntry& time = CommandTable.at(static_cast<size_t>(device)).at(183);
    date.Value = Variant(DateText(now));
    time.Value = Variant(TimeText(now));
    date.Valid = -1;
    time.Valid = -1;
}

bool AcceptReading(int device, int entry, std::string& value) {
    if (Core::ValidateNumericValue(entry, value, device, true)) {
        StampReading(device);
        CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry)).ErrorFlag = 0;
        return true;
    }
    CommandEntry& e = CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry));
    // With bounds 0 and 14, -1 leaves 0 and 15.2 leaves 14. Text that is no number leaves Value
    // alone, and no refusal renews the stamp.
    if (const auto n = ParseNumber(value)) e.Value = *n < e.MinValue.ToDouble() ? e.MinValue : e.MaxValue;
    return false;
}

}  // namespace ReadingText
