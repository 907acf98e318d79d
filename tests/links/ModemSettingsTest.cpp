// The modem keys of the product ini (load, save, the rescue string) and the
// three modem trace files (line layouts, rotation past 500000 bytes).
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "links/ModemLog.h"
#include "links/ModemSettings.h"
#include "platform/DateText.h"
#include "platform/Ini.h"
#include "services/LanguageTexts.h"

namespace {

// Ini texts and log files are written into a temporary program folder, the load, save or log
// function runs on them, and the test then reads the global ModemSettings, the ini keys or the log
// bytes. The settings record is shared by the whole process, so it is reset before and after each
// test. Scripted message boxes record failed writes, and a manual clock fixes the time stamps.
// Both ini helpers drop the cached profiles, so that a check sees what is on disk.
class ModemSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ModemSettings = ModemSettingsRecord{}; }
    void TearDown() override {
        ModemSettings = ModemSettingsRecord{};
        LanguageTexts.Clear();
    }
    // The cache is dropped after the write, so the next load reads this text and not one kept from
    // an earlier read.
    void WriteIni(const std::string& text) {
        folder.WriteFile("kv41700.ini", text);
        Platform::ForgetCachedProfiles();
    }
    std::string Key(const char* section, const char* key) {
        Platform::ForgetCachedProfiles();
        std::string out;
        Platform::ReadProfileString(folder.File("kv41700.ini"), section, key, "<none>", out, 256);
        return out;
    }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    TestSupport::ScopedManualClock clock;
};

TEST_F(ModemSettingsTest, LoadTakesWhatConvertsAndKeepsTheRest) {
    // The rescue string is not a field of the record: ReadRescueString fetches it from the ini
    // when called, so it is checked through that call.
    WriteIni("[Modem]\nModemInitString=ATZ S0=0\nDialString=ATDP<Data phone number>\nDelay=2500\nRTSEnabled=True\n"
             "RescueString=AT&F&W\n[RemoteInstrument]\nRemoteModemInitString=ATS0=1 AT&W\n"
             "[Comm_Settings]\nKV671ModemAddress=7\nDisconnectType=2\n");
    Special::LoadModemSettings();
    EXPECT_EQ(ModemSettings.InitString, "ATZ S0=0");
    EXPECT_EQ(ModemSettings.DialString, "ATDP<Data phone number>");
    EXPECT_EQ(ModemSettings.DelayMs, 2500);
    EXPECT_TRUE(ModemSettings.RtsEnabled);
    EXPECT_EQ(ModemSettings.RemoteInitString, "ATS0=1 AT&W");
    EXPECT_EQ(ModemSettings.UnitAddress, 7);
    EXPECT_EQ(ModemSettings.DisconnectType, 2);
    EXPECT_EQ(Special::ReadRescueString(), "AT&F&W");

    // Missing keys and texts that do not convert leave the fields as they were.
    ModemSettings = ModemSettingsRecord{};
    ModemSettings.DelayMs = 11;
    ModemSettings.RtsEnabled = true;
    // Each text fails in its own way: "soon", "maybe" and "x" are no values at all, while 70000 is
    // a number but lies past 32767, the int16_t limit.
    WriteIni("[Modem]\nDelay=soon\nRTSEnabled=maybe\n[Comm_Settings]\nKV671ModemAddress=x\nDisconnectType=70000\n");
    Special::LoadModemSettings();
    EXPECT_EQ(ModemSettings.DelayMs, 11);
    EXPECT_TRUE(ModemSettings.RtsEnabled);
    EXPECT_EQ(ModemSettings.UnitAddress, 0);
    EXPECT_EQ(ModemSettings.DisconnectType, 0) << "no policy key: the hidden policy 0";
    EXPECT_EQ(ModemSettings.InitString, "");
    EXPECT_EQ(Special::ReadRescueString(), "");
}

TEST_F(ModemSettingsTest, TextsThatConvert) {
    struct Case {
        const char* text;
        bool ok;
        int16_t value;
    };
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Blanks around a number
    // and an exponent are accepted; an empty text, trailing words and 32768 are refused.
    for (const Case c : {Case{"12", true, 12}, Case{" -3 ", true, -3}, Case{"2.5", true, 2}, Case{"3.5", true, 4},
                         Case{"32767", true, 32767}, Case{"32768", false, 0}, Case{"", false, 0},
                         Case{"1e2", true, 100}, Case{"7 ms", false, 0}}) {
        int16_t v = 0;
        EXPECT_EQ(ModemText::ToInt16(c.text, v), c.ok) << c.text;
        // The value counts only after a successful conversion; the 0 in the refused cases is a
        // filler.
        if (c.ok) EXPECT_EQ(v, c.value) << c.text;
    }
    struct BoolCase {
        const char* text;
        bool ok, value;
    };
    // The words match in either case and a nonzero number such as -1 is true, but "yes" is
    // refused.
    for (const BoolCase c : {BoolCase{"True", true, true}, BoolCase{"FALSE", true, false}, BoolCase{"1", true, true},
                             BoolCase{"0", true, false}, BoolCase{"-1", true, true}, BoolCase{"yes", false, false}}) {
        bool v = false;
        EXPECT_EQ(ModemText::ToBoolean(c.text, v), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST_F(ModemSettingsTest, SaveWritesTheEditedKeysOnlyWhenTheIniExists) {
    // The address "abc" does not convert, so the load leaves UnitAddress at 0. The save then finds
    // 0 different from the stored text and writes "0" over it.
    WriteIni("[General]\nDictionary=1\n[Comm_Settings]\nKV671ModemAddress=abc\n[Modem]\nDelay=900\n");
    Special::LoadModemSettings();
    ModemSettings.InitString = "AT&F";
    ModemSettings.DialString = "ATDT<Data phone number>";
    ModemSettings.DisconnectType = 1;
    ModemSettings.DelayMs = 1;  // never written back
    Special::SaveModemSettings();
    EXPECT_EQ(Key("Modem", "ModemInitString"), "AT&F");
    EXPECT_EQ(Key("Modem", "DialString"), "ATDT<Data phone number>");
    EXPECT_EQ(Key("Comm_Settings", "KV671ModemAddress"), "0");
    EXPECT_EQ(Key("Comm_Settings", "DisconnectType"), "1");
    // The 1 set in the record must not reach the ini, so the old 900 is still there.
    EXPECT_EQ(Key("Modem", "Delay"), "900");
    EXPECT_EQ(Key("General", "Dictionary"), "1");
    EXPECT_TRUE(boxes.shown.empty());

    // Without an ini the save does nothing; it must not create a file that holds only modem keys.
    folder.Remove("kv41700.ini");
    Special::SaveModemSettings();
    EXPECT_FALSE(folder.Exists("kv41700.ini"));
}

TEST_F(ModemSettingsTest, EachFailedWriteIsReportedAndTheNextKeyStillWritten) {
    WriteIni("[General]\nDictionary=1\n");
    // The prompt is looked up in the language texts, so a known text is put there to recognise the
    // box by.
    LanguageTexts[Special::TxtIniWriteFailed] = "Cannot write";
    // Four keys changed from what the ini holds.
    ModemSettings.InitString = "AT&F";
    ModemSettings.DialString = "ATDT1";
    ModemSettings.UnitAddress = 3;
    ModemSettings.DisconnectType = 2;
    // The ini is rewritten through a temporary file; a folder in its place fails every write.
    std::filesystem::create_directory(folder.File("kv41700.ini.tmp"));
    Special::SaveModemSettings();
    // One box for each of the four keys shows that a failed write does not end the save.
    ASSERT_EQ(boxes.shown.size(), 4u);
    for (const auto& b : boxes.shown) EXPECT_EQ(b.prompt, "Cannot write");
    std::filesystem::remove(folder.File("kv41700.ini.tmp"));
}

TEST_F(ModemSettingsTest, SettingsNobodyChangedAreNotWrittenAndRaiseNoBox) {
    // Only two of the four saved keys are present. The other two load as an empty string and 0,
    // and these must count as unchanged too.
    WriteIni("[General]\nDictionary=1\n[Modem]\nModemInitString=AT&F\n[Comm_Settings]\nDisconnectType=1\n");
    Special::LoadModemSettings();
    // With writes blocked this way an attempted write would raise a box, so an empty list proves
    // that none was tried.
    std::filesystem::create_directory(folder.File("kv41700.ini.tmp"));  // every write would fail
    Special::SaveModemSettings();
    // The message after the check is evaluated only when the check fails, so shown[0] is not read
    // from an empty list.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.size() << " boxes, the first " << boxes.shown[0].prompt;
    std::filesystem::remove(folder.File("kv41700.ini.tmp"));
}

TEST_F(ModemSettingsTest, LogLinesInTheirStyles) {
    clock.SetNow({2026, 3, 14, 9, 5, 7, 0});
    // The hour, minute and second are padded to two digits; the date goes through the platform's
    // own short format.
    const std::string stamp = Platform::ShortDateText(clock.Now()) + " 09:05:07";
    struct Case {
        int16_t kind, style;
        const char* file;
        std::string text, line;
    };
    // The separator line carries no time stamp. Line ends inside a text are kept as they are, so
    // the dial and configuration entries span several lines.
    const Case cases[] = {
        {Modem::ModemTraceLog, Modem::LogSent, "Modem.log", "ATDT0123\r", stamp + " S: ATDT0123\r"},
        {Modem::ModemTraceLog, Modem::LogReceived, "Modem.log", "OK", stamp + " R: OK"},
        {Modem::ModemTraceLog, Modem::LogEvent, "Modem.log", " - Check modem status - ",
         stamp + " - Check modem status - "},
        {Modem::ModemTraceLog, Modem::LogSeparator, "Modem.log", "", " ===================================="},
        {Modem::ConnectLog, Modem::LogDial, "Connect.log", "ATE0\r\nOK\r\nATDT1", stamp + " Con: ATE0\r\nOK\r\nATDT1"},
        {Modem::ConfigLog, Modem::LogConfiguration, "Config.log", "ATE0\r\nAT&W\r\nOK\r\n",
         stamp + " Cfg: ATE0\r\nAT&W\r\nOK\r\n"},
    };
    for (const Case& c : cases) {
        // The log is appended to, so the file is removed first and holds just this one entry.
        folder.Remove(c.file);
        Modem::WriteModemLog(c.kind, c.text, c.style);
        // The writer adds its own line end even when the text already has one: the Config.log case
        // ends in two.
        EXPECT_EQ(folder.ReadFile(c.file), c.line + "\r\n") << c.file << " style " << c.style;
    }
}

TEST_F(ModemSettingsTest, ALogPast500000BytesStartsAgain) {
    // The size is tested before the new line is added. At 500000 the line is appended, at 500001
    // the old content is dropped and the line stands alone.
    for (const long size : {500000L, 500001L}) {
        folder.WriteFile("Modem.log", std::string(static_cast<size_t>(size), 'x'));
        // The separator has no stamp, so the expected line does not depend on the clock.
        Modem::WriteModemLog(Modem::ModemTraceLog, "", Modem::LogSeparator);
        const std::string after = folder.ReadFile("Modem.log");
        const std::string line = " ====================================\r\n";
        if (size > Modem::MaxLogBytes)
            EXPECT_EQ(after, line);
        else
            EXPECT_EQ(after.size(), static_cast<size_t>(size) + line.size());
    }
}

}  // namespace
