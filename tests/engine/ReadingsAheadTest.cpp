// A due sample's readings go ahead of the status and settings reads queued
// before them, in either queue: neither the poll's status reads nor a long
// settings read hold back the device's own readings, and nothing else
// changes its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/SerialClass.h"

namespace {

// Queues a list of commands on device 5, calls ReadingsAhead once and compares the resulting order
// as one string. The cases are rows of a table, each filling one of the two queues, and the engine
// is reset before every row because the queues are global. Command builds the entries with an
// explicit type, since the type tells a reading from a settings read.
QueuedCommand Command(const std::string& text, int type) {
    QueuedCommand q;
    q.Text = text;
    q.Type = static_cast<int16_t>(type);
    return q;
}

TEST(ReadingsAhead, ReadingsMoveAheadOfTheSettingsReadsInTheirOrder) {
    struct Case {
        const char* name;
        bool high;
        std::vector<QueuedCommand> queued;
        std::string expected;
    };
    const QueuedCommand get1 = Command("GET01", TemplateType::GetSetting),
                        get2 = Command("GET02", TemplateType::GetSetting),
                        phr = Command("PHR", TemplateType::Measurement), tmr = Command("TMR", TemplateType::Measurement);
    // In the fourth row TMR passes GET01 and GET02 to stand behind PHR, while the set at the end
    // stays last. In the third, both readings pass GET01 but not the set in front of it.
    const Case cases[] = {
        {"behind a re-read's gets", false, {get1, get2, phr}, "PHR|GET01|GET02"},
        {"behind an editor's calibration record and device information", true,
         {Command("CAR", TemplateType::Calibration), Command("VER", TemplateType::DeviceInfo), get1, phr},
         "PHR|CAR|VER|GET01"},
        {"a set stays ahead, the readings keep their order", false,
         {Command("SET45+0070", TemplateType::SetSetting), get1, phr, tmr}, "SET45+0070|PHR|TMR|GET01"},
        {"a reading already ahead stays first", false,
         {phr, get1, get2, tmr, Command("SET45+0070", TemplateType::SetSetting)}, "PHR|TMR|GET01|GET02|SET45+0070"},
        {"an analyzer's values likewise", true, {get1, Command("AVR", TemplateType::AnalyzerRequest)}, "AVR|GET01"},
        {"a status request keeps its place among the reads", false, {get1, Command("STR", TemplateType::Status)},
         "GET01|STR"},
        {"behind the poll's status reads", true,
         {Command("STR", TemplateType::Status), Command("WMR", TemplateType::Status), phr, get1, tmr},
         "PHR|TMR|STR|WMR|GET01"},
    };
    for (const Case& c : cases) {
        EngineTest::ResetEngine();
        EngineTest::SetUpDevice(5, 5, 0);
        EngineTest::InstallNativeSet(5);
        SerialClass& link = DeviceLinks[5];
        // The texts within a row all differ, as a queue refuses an equal one.
        for (const QueuedCommand& q : c.queued) c.high ? link.AddBufferHigh(q) : link.AddBufferLow(q);
        // Takes no queue argument, so the same call has to serve high and low rows.
        link.ReadingsAhead();
        EXPECT_EQ(EngineTest::QueueTexts(5, c.high), c.expected) << c.name;
    }
    // Leaves no queued commands behind for later tests.
    EngineTest::ResetEngine();
}

}  // namespace
