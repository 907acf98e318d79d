// A device's readings go ahead of the settings reads queued before them, in
// either queue: a long settings read never holds back its own readings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/SerialClass.h"

namespace {

QueuedCommand Command(const std::string& text, int type) {
    QueuedCommand q;
    q.Text = text;
    q.Type = static_cast<int16_t>(type);
    return q;
}

TEST(ReadingsAhead, AReadingJoinsItsQueueAheadOfTheSettingsReads) {
    using T = QueuedCommand;
    struct Case {
        const char* name;
        bool high;
        std::vector<T> queued;
        T added;
        std::string expected;
    };
    const Case cases[] = {
        {"ahead of a re-read's gets", false,
         {Command("GET01", TemplateType::GetSetting), Command("GET02", TemplateType::GetSetting)},
         Command("PHR", TemplateType::Measurement), "PHR|GET01|GET02"},
        {"ahead of an editor's calibration record and device information", true,
         {Command("CAR", TemplateType::Calibration), Command("VER", TemplateType::DeviceInfo),
          Command("GET01", TemplateType::GetSetting)},
         Command("PHR", TemplateType::Measurement), "PHR|CAR|VER|GET01"},
        {"behind a set and the readings queued before it", false,
         {Command("SET45+0070", TemplateType::SetSetting), Command("PHR", TemplateType::Measurement),
          Command("GET01", TemplateType::GetSetting)},
         Command("TMR", TemplateType::Measurement), "SET45+0070|PHR|TMR|GET01"},
        {"an analyzer's values likewise", true,
         {Command("GET01", TemplateType::GetSetting)},
         Command("AVR", TemplateType::AnalyzerRequest), "AVR|GET01"},
        {"a status request keeps its place at the end", false,
         {Command("GET01", TemplateType::GetSetting)},
         Command("STR", TemplateType::Status), "GET01|STR"},
    };
    for (const Case& c : cases) {
        EngineTest::ResetEngine();
        EngineTest::SetUpDevice(5, 5, 0);
        EngineTest::InstallNativeSet(5);
        SerialClass& link = DeviceLinks[5];
        for (const QueuedCommand& q : c.queued) c.high ? link.AddBufferHigh(q) : link.AddBufferLow(q);
        c.high ? link.AddBufferHigh(c.added) : link.AddBufferLow(c.added);
        EXPECT_EQ(EngineTest::QueueTexts(5, c.high), c.expected) << c.name;
    }
    EngineTest::ResetEngine();
}

}  // namespace
