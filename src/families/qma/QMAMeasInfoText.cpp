/*
 * Builds the text of the measurement-information window by appending one block per quantity, in
 * the order halogen, pH, temperature, mV. The records come from the current analyzer state, while
 * the device record supplies the sub type and the temperature unit. A record that is not valid
 * leaves its block out, except for the halogen, whose absence is told in words. Values are tested
 * in their stored unit and only then converted for display.
 */
#include "families/qma/QMAMeasInfoText.h"

#include "engine/EngineState.h"
#include "engine/Variant.h"
#include "families/common/window/ReadingText.h"
#include "families/qma/QMA2XX/QMABitTexts.h"
#include "families/qma/QMA2XX/QMADates.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "platform/DateText.h"
#include "registry/NetConfig.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"
#include "services/Utilities.h"

namespace QMAMeasInfoText {
namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int PH = 4961;                          // "pH"
constexpr int ORP = 4963;                         // "ORP"
constexpr int Temperature = 4964;                 // "Temperature"
constexpr int HalogenName = 4970;                 // "Chlorine", "Bromine" and "Iodine" below it by sub type
constexpr int FirstValue = 5002;                  // "First value"
constexpr int SecondValue = 5003;                 // "Second value"
constexpr int HalogenNoStoredValuesCould = 5005;  // "Halogen: no stored values could be read."
}  // namespace Txt

const char* const CrLf = "\r\n";

std::string DateText(int32_t serial) {
    const QMA2XX::CalendarDate d = QMA2XX::DateOfSerial(serial);
    Platform::LocalDateTime t;
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    return Platform::ShortDateText(t);
}

// Hours, minutes and seconds of a time of day in minutes.
std::string TimeText(int32_t minutes) {
    // Brings any count of minutes into 0..1439, negative ones too: -30 gives -30 + 1440 = 1410,
    // which is 23:30. The plain remainder would stay negative.
    const int m = ((minutes % 1440) + 1440) % 1440;
    Platform::LocalDateTime t;
    t.hour = m / 60;
    t.minute = m % 60;
    return ReadingText::TimeText(t);
}

// One quantity's two value lines. `shown` turns a stored value into its text.
template <class Shown>
std::string ValueLines(const QMA2XX::QMAMeasInfoRecord& r, const std::string& unit, double fullScale, Shown shown) {
    // Both tests are exact and take the stored value, so fullScale must be given in the stored
    // unit, not in the displayed one.
    const std::string v1 = r.Value1 == 0 ? "----" : shown(r.Value1);
    const std::string v2 = r.Value2 == fullScale ? "----" : shown(r.Value2);
    // The text starts and ends with a line break; as each heading starts with one too, a blank
    // line separates two quantities.
    return CrLf + LanguageTexts(Txt::FirstValue) + ": " + v1 + " " + unit + "  " + DateText(r.Date1) + "  " +
           TimeText(r.Time1) + CrLf + LanguageTexts(Txt::SecondValue) + ": " + v2 + " " + unit + "  " +
           DateText(r.Date2) + "  " + TimeText(r.Time2) + CrLf;
}

}  // namespace

std::string Compose(int device) {
    const DeviceRecord& d = Devices.at(static_cast<size_t>(device));
    const auto& info = QMA2XX::Current().QMAMeasInfo;
    const auto fixed = [](int decimals) { return [decimals](double v) { return ReadingText::FormatFixed(v, decimals); }; };
    std::string text;

    const QMA2XX::QMAMeasInfoRecord& halogen = info[1];
    if (halogen.Valid) {
        const int s = QMA2XX::SubTypeNumber(d.DevSubType);
        // The names lie downwards from chlorine: sub type 1 takes text 4969, sub type 2 text 4968.
        text += CrLf + LanguageTexts(Txt::HalogenName - s);
        static const double fullScale[] = {5, 10, 12.5};
        // Keeps the index s within the three full scales; with another sub type the heading stands
        // without value lines.
        if (d.DevSubType == "0" || d.DevSubType == "1" || d.DevSubType == "2")
            text += ValueLines(halogen, "mg/L", fullScale[s], fixed(s == 0 ? 2 : 1));
    } else {
        text += CrLf + LanguageTexts(Txt::HalogenNoStoredValuesCould);
    }
    if (info[2].Valid) text += CrLf + LanguageTexts(Txt::PH) + ValueLines(info[2], "pH", 14, fixed(2));
    if (info[3].Valid) {
        // The full-scale test takes the stored degrees Celsius.
        const bool fahrenheit = d.TempUnit != 0;
        QMA2XX::QMAMeasInfoRecord t = info[3];
        const std::string unit = Registry::TemperatureUnitText(fahrenheit ? 1 : 0);
        text += CrLf + LanguageTexts(Txt::Temperature) + ValueLines(t, unit, 75, [&](double c) {
                    return ReadingText::FormatFixed(fahrenheit ? Global::CelsiusToFahrenheit(c) : c, 1);
                });
    }
    // The stored value counts hundreds of mV: 6.5 is shown as 650, and the full scale of 20 stands
    // for 2000 mV.
    if (info[4].Valid)
        text += CrLf + LanguageTexts(Txt::ORP) +
                ValueLines(info[4], "mV", 20, [](double v) { return NumberText(v * 100); });
    return text;
}

}  // namespace QMAMeasInfoText
