// The text of the measurement-information window for each group: headings,
// value lines with their formats, units and stamps, and the "----" rules.
#include "QMAFixture.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "families/qma/QMAMeasInfoText.h"
#include "platform/DateText.h"
#include "services/LanguageTexts.h"

using namespace QMA2XX;
using QMATest::Dev;

namespace {

class MeasInfoTextTest : public QMATest::Fixture {
protected:
    // Record k: the two values, stamped 4 March 2021 09:15 and 5 March 2021 08:00.
    void Record(int k, double v1, double v2) {
        QMAMeasInfoRecord& r = Current().QMAMeasInfo[static_cast<size_t>(k)];
        r.Value1 = v1;
        r.Value2 = v2;
        r.Date1 = DateSerial(2021, 3, 4);
        r.Time1 = TimeSerial(9, 15);
        r.Date2 = DateSerial(2021, 3, 5);
        r.Time2 = TimeSerial(8, 0);
        r.Valid = true;
    }
    // The two value lines of a record as the window writes them.
    static std::string Lines(const std::string& v1, const std::string& v2, const std::string& unit) {
        Platform::LocalDateTime d1, d2;
        d1.year = d2.year = 2021;
        d1.month = d2.month = 3;
        d1.day = 4;
        d2.day = 5;
        return "\r\n" + LanguageTexts(5002) + ": " + v1 + " " + unit + "  " + Platform::ShortDateText(d1) + "  09:15:00" +
               "\r\n" + LanguageTexts(5003) + ": " + v2 + " " + unit + "  " + Platform::ShortDateText(d2) + "  08:00:00" +
               "\r\n";
    }
    static std::string Heading(int text) { return "\r\n" + LanguageTexts(text); }
};

TEST_F(MeasInfoTextTest, EachGroupItsBlocks) {
    // QMA26 chlorine: the halogen only; a second value at full scale is "----".
    Analyzer("QMA26", "0");
    Record(1, 1.5, 5);
    EXPECT_EQ(QMAMeasInfoText::Compose(Dev), Heading(4970) + Lines("1.50", "----", "mg/L"));

    // QMA27 bromine, Fahrenheit: pH and temperature follow; 75 degrees C is the
    // temperature's full scale, tested before the conversion.
    Analyzer("QMA27", "1");
    Devices[Dev].TempUnit = 1;
    Record(1, 0, 10);
    Record(2, 7.1, 14);
    Record(3, 25, 75);
    EXPECT_EQ(QMAMeasInfoText::Compose(Dev), Heading(4969) + Lines("----", "----", "mg/L") + Heading(4961) +
                                                 Lines("7.10", "----", "pH") + Heading(4964) +
                                                 Lines("77.0", "----", "\u00B0F"));

    // QMA28 iodine: mV as the register's whole number; a halogen record not
    // read gives its own line.
    Analyzer("QMA28", "2");
    Devices[Dev].TempUnit = 0;
    Current().QMAMeasInfo[1].Valid = false;
    Record(2, 7.25, 7.1);
    Record(3, 25, 24.8);
    Record(4, 2.5, 20);
    EXPECT_EQ(QMAMeasInfoText::Compose(Dev), Heading(5005) + Heading(4961) + Lines("7.25", "7.10", "pH") +
                                                 Heading(4964) + Lines("25.0", "24.8", "\u00B0C") + Heading(4963) +
                                                 Lines("250", "----", "mV"));
    Record(1, 12.5, 12.5);
    EXPECT_EQ(QMAMeasInfoText::Compose(Dev).substr(0, Heading(4968).size() + Lines("12.5", "----", "mg/L").size()),
              Heading(4968) + Lines("12.5", "----", "mg/L"));

    // Another sub type: the heading of its number and no value lines; chlorine
    // shows 10 as 10.00.
    for (int k = 2; k <= 4; ++k) Current().QMAMeasInfo[static_cast<size_t>(k)].Valid = false;
    Analyzer("QMA26", "");
    Record(1, 10, 4);
    EXPECT_EQ(QMAMeasInfoText::Compose(Dev), Heading(4970));
    Analyzer("QMA26", "0");
    EXPECT_EQ(QMAMeasInfoText::Compose(Dev), Heading(4970) + Lines("10.00", "4.00", "mg/L"));
}

}  // namespace
