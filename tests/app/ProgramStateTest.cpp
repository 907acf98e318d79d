// The one program-state reset: every piece of state the program keeps
// program-wide, set as a run leaves it, is back at its start value after it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/NetworkSettingForm.h"
#include "app/ProgramState.h"
#include "app/WindowArrange.h"
#include "families/common/editor/Checking.h"
#include "families/common/logs/EventLog.h"
#include "families/common/logs/LogData.h"
#include "families/ec/ECCode.h"
#include "registry/DeviceRecord.h"
#include "logs/LogViewerChoice.h"
#include "engine/LifeState.h"
#include "graphs/GraphDrawing.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "links/CallStatistic.h"
#include "links/ModemBar.h"
#include "links/ModemLinkState.h"
#include "links/ModemSettings.h"
#include "logs/ExportForm.h"
#include "services/Globals.h"

namespace {

// One row of the table: set moves a piece of state off its start value, atStart tells whether it
// is back there, and name identifies the row in a failure message.
struct Piece {
    const char* name;
    std::function<void()> set;
    std::function<bool()> atStart;
};

}  // namespace

// Runs over the table three times around a single reset: set everything, make sure that it shows,
// reset, and look again. A new piece of program-wide state needs a row of its own here, with its
// start value written out in atStart.
TEST(ProgramStateReset, PutsBackEveryPieceOfStateTheProgramKeeps) {
    using namespace Modulo3;
    // The lambdas capture nothing, since they work on program-wide objects. Each value in set must
    // differ from the start value, which is not zero throughout: some pieces start at 255, 304, 20
    // or yellow.
    const Piece pieces[] = {
        {"modem settings",
         [] {
             ModemSettings.InitString = "AT&F";
             ModemSettings.DelayMs = 500;
             ModemSettings.DisconnectType = 2;
         },
         [] { return ModemSettings.InitString.empty() && ModemSettings.DelayMs == 0 && ModemSettings.DisconnectType == 0; }},
        {"call statistics",
         [] {
             CallStatistics.LastDialedNo = "5551234";
             // One month stands for the whole array: index 3 is set here and read back in the
             // check.
             CallStatistics.MonthDur[3] = 60;
             CallStatistics.TotalCallDur = 3600;
         },
         [] {
             return CallStatistics.LastDialedNo.empty() && CallStatistics.MonthDur[3] == 0 &&
                    CallStatistics.TotalCallDur == 0;
         }},
        {"call timing",
         [] {
             // Both markers start at 255 and not at 0, so a reset that merely zeroed the structure
             // would fail this row.
             CallTiming.DayMarker = 3;
             CallTiming.MinuteMarker = 12;
             CallTiming.Mark = 100;
         },
         [] { return CallTiming.DayMarker == 255 && CallTiming.MinuteMarker == 255 && CallTiming.Mark == 0; }},
        {"modem bar values",
         [] {
             ModemBarValues.ModemMsgString1 = "Connected";
             // The start colour is yellow, so red shows that the colour is put back along with the
             // text.
             ModemBarValues.ModemMsgBack = ModemBarColours::Red;
         },
         [] { return ModemBarValues.ModemMsgString1.empty() && ModemBarValues.ModemMsgBack == ModemBarColours::Yellow; }},
        {"modem exchange",
         [] {
             ModemTimeMark = 12345;
             PendingEcho = "ATZ\r";
         },
         [] { return ModemTimeMark == 0 && PendingEcho.empty(); }},
        {"export choice and caller",
         [] {
             ExportCaller = 4;
             ExportChoice = 1;
         },
         [] { return ExportCaller == 0 && ExportChoice == 0; }},
        {"graph font",
         [] {
             GraphFont.Height = 12;
             GraphFont.Weight = 700;
         },
         [] { return GraphFont.Height == 0 && GraphFont.Weight == 0; }},
        {"graph separators",
         [] {
             // Neither character is a start value, which are '/' for the date and ':' for the
             // time; the decimal comma likewise differs from the '.' expected after the reset.
             SetGraphDateTimeSeparators('.', '-');
             SetLogDecimalSeparator(',');
         },
         [] {
             // The time separator of the graphs shows only without the regional one.
             const std::string regional = LocaleTimeSep;
             // The regional separator is taken away for the moment of the reading and put back at
             // once. This check runs both before and after the reset, so it must leave no trace in
             // the state that it looks at.
             LocaleTimeSep.clear();
             const bool time = GraphTimeSeparator() == ':';
             LocaleTimeSep = regional;
             return time && GraphDateSeparator() == '/' && LogDecimalSeparator() == '.';
         }},
        {"graph model and graphed device",
         [] {
             // The start values are 255 for the work mode, 0 for the draw points and 304 for the
             // scale. The graphed device is a separate object from the model, so it gets values
             // and checks of its own.
             Graph().GraphWorkMode = 2;
             Graph().GraphDrawPoints = -1;
             Graph().GraphScale = 100;
             Graph().GraphQuantityNames[0] = "pH";
             GraphDevice().DeviceNo = 3;
             GraphDevice().DeviceType = "ZO642";
         },
         [] {
             const GraphModel& g = Graph();
             return g.GraphWorkMode == 255 && g.GraphDrawPoints == 0 && g.GraphScale == 304 &&
                    g.GraphQuantityNames[0].empty() && GraphDevice().DeviceNo == 0 && GraphDevice().DeviceType.empty();
         }},
        {"network dialog's device addresses", [] { NetworkSettingForm::DevicesAddress[5] = 17; },
         [] { return NetworkSettingForm::DevicesAddress[5] == 0; }},
        {"saved serial-manager interval", [] { SavedSerialManagerInterval = 300; },
         [] { return SavedSerialManagerInterval == 20; }},
        {"a conductivity device's range",
         [] {
             // The check compares with a default-made SettingsRange instead of fixed numbers, so
             // this row follows the type's own defaults if they change.
             Devices[4].DeviceType = "ZI810";
             ECCode::ChangeRange(4, 1);  // 0..1999 uS
         },
         [] { return ECCode::SettingsRangeOf(4).fullScale == ECCode::SettingsRange{}.fullScale &&
                     ECCode::SettingsRangeOf(4).unit == ECCode::SettingsRange{}.unit; }},
        {"the log viewer's work-mode choice",
         [] {
             LogViewerChoice::ChosenLogSheet = "KV880TDS$";
             LogViewerChoice::ChosenWorkMode = 3;
         },
         [] { return LogViewerChoice::ChosenLogSheet.empty() && LogViewerChoice::ChosenWorkMode == 0; }},
        {"the network window shown or hidden", [] { Menu::SetEntireNetwork(false); },
         [] { return Menu::EntireNetwork(); }},
        // Written by the pH, ORP and conductivity editors alike, reset by none of them.
        {"the relay check values",
         [] {
             Checking::RelayCheckValues.R1Mode = 2;
             Checking::RelayCheckValues.MaxAlarm = 800;
         },
         [] { return Checking::RelayCheckValues.R1Mode == 0 && Checking::RelayCheckValues.MaxAlarm == 0; }},
        {"the instrument log's download and event log",
         [] {
             LogData::LogLotCount = 4;
             LogData::LogImage = "page";
             // The list starts with one element, not empty, so the reset must bring five back to
             // one; clearing it altogether would fail the check.
             LogData::LogLots.assign(5, {});
             Special::EventLogCount = 3;
         },
         [] {
             return LogData::LogLotCount == 0 && LogData::LogImage.empty() && LogData::LogLots.size() == 1 &&
                    Special::EventLogCount == 0;
         }},
    };
    // Everything is set before anything is checked, so one reset has to deal with all pieces at
    // once, as after a real run.
    for (const Piece& p : pieces) p.set();
    // Guards the table itself: a row whose set left the start values in place would pass the last
    // loop without the reset doing anything. One differing field is enough to satisfy this check,
    // so keep every field in set off its start value.
    for (const Piece& p : pieces) EXPECT_FALSE(p.atStart()) << p.name << " was not set";
    ProgramState::Reset();
    // EXPECT and not ASSERT, so one run names all the pieces left over instead of stopping at the
    // first.
    for (const Piece& p : pieces) EXPECT_TRUE(p.atStart()) << p.name << " left as a run left it";
}
