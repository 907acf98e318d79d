// Whose a saved log workbook is and which of its data sheets the viewer shows:
// the device number, type and model of the "Device$" sheet, the analyzer sub
// type, the workbook's own mode and temperature unit, the sheets probed for
// records and the work-mode question when several sample sheets hold some.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "ModalScript.h"
#include "ViewerFixture.h"
#include "logs/WorkModeForm.h"
#include "registry/FamilyDescriptor.h"

using namespace ViewerTest;

namespace {

// A family of eight sheets in the order they are probed, four of samples and
// four of exported logs, whose work-mode question is scripted.
Registry::FamilyDescriptor EightSheetFamily(std::vector<std::string>* asked) {
    // The family is built by hand, so the probing rules are tested without depending on a real
    // family's sheets.
    Registry::FamilyDescriptor f;
    f.Name = "EightSheets";
    f.Models = {{"TW100", " TW 100"}};
    // The order of this list is the order of probing, and the number beside a sheet is the work
    // mode it yields, so the two need not run alike: TWTDS$ is probed second but gives mode 3. The
    // false marks an exported log. Such a sheet counts only when no sample sheet holds records,
    // and it does not raise the work-mode question.
    f.Models[0].View.Sheets = {{"TWEC$", 0},         {"TWTDS$", 3},        {"TWCOM$", 1},        {"TWCOP$", 2},
                               {"TWECML$", 4, false}, {"TWTDSML$", 7, false}, {"TWCOMML$", 5, false}, {"TWCOPML$", 6, false}};
    // Stands in for the dialog by leaving its answer in the two globals from which the viewer
    // takes the choice. The pointer is captured by value, so the vector must outlive the family.
    f.Logs.WorkModeDialog = [asked](const std::string& type) {
        asked->push_back(type);
        SelectedLogSheet = "TWCOP$";
        SelectedLogWorkMode = 2;
    };
    return f;
}

// A sheet whose first record's time is `time` (a time value, or a text).
Sheet Holding(const std::string& name, CellValue time = CellValue::Time(10, 0, 0)) {
    // The one row has three cells for four columns; the remarks get none.
    return {name, {"Date", "Time", "Value", "remarks"}, {{CellValue::Date(2026, 3, 1), time, CellValue::Number(1)}}};
}
// Headings without a record, so the probe has to pass over the sheet: with pH671 empty, ORP671 is
// chosen.
Sheet Empty(const std::string& name) { return {name, {"Date", "Time", "Value", "remarks"}, {}}; }

class Identification : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // A type and model are taken over only when the model is configured; without this the
        // TW100 cases would end as "PREV", like the 999 case.
        AllowModel("TW100", "1");
    }
    // Must stay declared before `eight`, whose dialog keeps a pointer to it: members are built in
    // this order and destroyed in reverse.
    std::vector<std::string> asked;
    TestSupport::ScopedFamily eight{EightSheetFamily(&asked)};
};

struct Case {
    const char* what;
    DeviceRow device;
    std::vector<Sheet> sheets;
    // GetDeviceNoFromFile: its result and the type and model after it ("PREV" unchanged).
    int number;
    const char* type;
    const char* model;
    // GetSheetFromFile: the sheet, the work mode (255 unchanged), the sub type (9 unchanged).
    const char* sheet;
    int workMode;
    int subType;
    // Compared only in the cases that expect a sheet name.
    int fileMode = 0, tempUnit = 0;
};

TEST_F(Identification, DeviceNumberTypeModelSheetAndWorkMode) {
    // A cell with no value; a first record without a time makes its sheet count as holding none.
    const CellValue noTime;
    // The two lookups are judged apart. Device numbers 0 and 32 are returned but leave type and
    // model alone, while the sheet is still found from the workbook's own type. An analyzer code
    // splits into type and sub type: QMA261 gives QMA26 and 1. A number text is read up to its
    // first non-numeric part and rounded, so "7.6 devices" gives 8. An empty work mode still
    // identifies the device but yields no sheet.
    const std::vector<Case> cases{
        {"basic pH", {"3", "122", "ZI640", "1"}, {}, 3, "ZI640", "122", "PH640$", 255, 9},
        {"671, ORP samples only, exported logs too",
         {"2", "112", "DI671"},
         {Empty("pH671"), Holding("ORP671"), Holding("pH671ML"), Holding("ORP671ML")},
         2, "DI671", "112", "ORP671$", 1, 9},
        {"671, exported logs only", {"2", "112", "DI671"}, {Holding("pH671ML"), Holding("ORP671ML")}, 2, "DI671", "112",
         "pH671ML$", 3, 9},
        {"671, no records anywhere", {"2", "112", "DI671"}, {}, 2, "DI671", "112", "pH671$", 0, 9},
        {"671, the pH sheet's first time empty",
         {"2", "112", "DI671"},
         {Holding("pH671", noTime), Holding("ORP671")},
         2, "DI671", "112", "ORP671$", 1, 9},
        {"671, a time that is no time", {"2", "112", "DI671"}, {Holding("pH671", CellValue::Text(" -- "))}, 2, "DI671",
         "112", "pH671$", 0, 9},
        {"KV55, ORP only", {"4", "112", "FKV55"}, {Holding("ORP55")}, 4, "FKV55", "112", "ORP55$", 1, 9},
        {"two sample sheets ask", {"5", "1", "TW100"}, {Holding("TWEC"), Holding("TWCOP")}, 5, "TW100", "1", "TWCOP$", 2, 9},
        {"samples and an exported log", {"5", "1", "TW100"}, {Holding("TWCOP"), Holding("TWCOMML")}, 5, "TW100", "1",
         "TWCOP$", 2, 9},
        {"an exported log alone", {"5", "1", "TW100"}, {Holding("TWTDSML")}, 5, "TW100", "1", "TWTDSML$", 7, 9},
        {"eight sheets, none holding records", {"5", "1", "TW100"}, {}, 5, "TW100", "1", "TWEC$", 0, 9},
        {"analyzer samples", {"6", "X", "QMA261", "0", "0"}, {}, 6, "QMA26", "X", "QMA261$", 255, 1},
        {"analyzer measurement log", {"6", "X", "QMA261", "0", "5"}, {}, 6, "QMA26", "X", "QMA261ML$", 5, 1, 5},
        {"QMA 29 samples in the QMA 27 sheet", {"6", "X", "QMA292", "1", "0"}, {}, 6, "QMA29", "X", "QMA272$", 255, 2, 0, 1},
        {"QMA 28 in Fahrenheit", {"6", "X", "QMA280", "1", "0"}, {}, 6, "QMA28", "X", "QMA280$", 255, 0, 0, 1},
        {"analyzer code without a sub type", {"6", "X", "QMA26", "0", "0"}, {}, 6, "PREV", "PREV", "QMA260$", 255, 0},
        {"lower-case type", {"2", "112", "di671"}, {Holding("pH671")}, 2, "PREV", "PREV", "", 255, 9},
        {"type with no data sheet", {"2", "112", "XX999"}, {}, 2, "PREV", "PREV", "", 255, 9},
        {"device number 0", {"0", "122", "ZI640"}, {}, 0, "PREV", "PREV", "PH640$", 255, 9},
        {"device number 32", {"32", "122", "ZI640"}, {}, 32, "PREV", "PREV", "PH640$", 255, 9},
        {"a number text rounded", {"7.6 devices", "122", "ZI640"}, {}, 8, "ZI640", "122", "", 255, 9},
        {"model not configured", {"2", "999", "ZI640"}, {}, 2, "PREV", "PREV", "PH640$", 255, 9},
        {"empty device number", {"", "122", "ZI640"}, {}, 0, "PREV", "PREV", "", 255, 9},
        {"empty type", {"2", "122", ""}, {}, 0, "PREV", "PREV", "", 255, 9},
        {"empty model", {"2", "", "ZI640"}, {}, 0, "PREV", "PREV", "", 255, 9},
        {"empty work mode", {"2", "122", "ZI640", "0", ""}, {}, 2, "ZI640", "122", "", 255, 9},
        {"analyzer without its unit", {"6", "X", "QMA270", "", "0"}, {}, 6, "QMA27", "X", "", 255, 9},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Book("id" + std::to_string(n++) + ".xlsx");
        WriteBook(path, c.device, c.sheets);
        LogFile& v = Viewer();
        // Values that no lookup here produces, so a field left untouched can be told from one that
        // was written.
        v.TypeOfDevice = v.ModelOfDevice = "PREV";
        v.WorkMode = 255;
        v.SubTypeOfDevice = 9;
        EXPECT_EQ(v.GetDeviceNoFromFile(path), c.number);
        EXPECT_EQ(v.TypeOfDevice, c.type);
        EXPECT_EQ(v.ModelOfDevice, c.model);
        // Set again so that the check below sees only what GetSheetFromFile writes, whatever the
        // first call left.
        v.SubTypeOfDevice = 9;
        EXPECT_EQ(v.GetSheetFromFile(path), c.sheet);
        EXPECT_EQ(v.WorkMode, c.workMode);
        EXPECT_EQ(v.SubTypeOfDevice, c.subType);
        if (*c.sheet) {
            EXPECT_EQ(v.CurrentModeOfFile(), c.fileMode);
            EXPECT_EQ(v.TempUnitOfFile(), c.tempUnit);
        }
        EXPECT_FALSE(v.LogData.IsOpen()) << "the workbook is left closed";
    }
    // The list gathers over the whole loop, so the other TW100 workbooks, with one sample sheet,
    // an exported log alone or no records, must not have added to it.
    EXPECT_EQ(asked, (std::vector<std::string>{"TW100"})) << "asked once, for the two sample sheets";
}

// Here the families' real dialog answers, driven from inside while GetSheetFromFile waits for it.
TEST_F(Identification, TheWorkModeDialogOffersPHAndORPOfTheWorkbooksFamily) {
    struct Choice {
        const char* type;
        bool orp;
        const char* sheet;
        int mode;
    };
    int n = 0;
    for (const Choice& c : {Choice{"DI671", false, "pH671$", 0}, Choice{"DI671", true, "ORP671$", 1},
                            Choice{"FKV55", true, "ORP55$", 1}}) {
        SCOPED_TRACE(std::string(c.type) + (c.orp ? " ORP" : " pH"));
        // The ending shared by the family's two sheet names, such as pH55 and ORP55.
        const std::string kv55 = std::string(c.type) == "FKV55" ? "55" : "671";
        const std::string path = Book("both" + std::to_string(n++) + ".xlsx");
        WriteBook(path, {"2", "112", c.type}, {Holding("pH" + kv55), Holding("ORP" + kv55)});
        bool seen = false;
        bool phFirst = false;
        // Has to be armed before GetSheetFromFile, which does not return until the dialog is
        // closed.
        TestSupport::WhenShown<WorkModeForm>(
            [&](WorkModeForm& d) {
                // Read before any click, since choosing ORP below changes it.
                phFirst = d.WorkModeOption[0]->isChecked() && !d.WorkModeOption[1]->isChecked();
                EXPECT_EQ(d.windowTitle().toStdString(), T(4220));
                EXPECT_EQ(d.WorkModeOption[1]->text().toStdString(), "ORP");
                // The question shows whole, inside the window.
                const QLabel& q = *d.QuestionLabel;
                EXPECT_LE(q.fontMetrics().horizontalAdvance(q.text()), q.contentsRect().width()) << q.text().toStdString();
                EXPECT_TRUE(d.rect().contains(q.geometry()));
                EXPECT_TRUE(d.rect().contains(d.WorkModeFrame->geometry()));
                if (c.orp) d.WorkModeOption[1]->click();
                // n was already raised when the path was built, so 1 means the first choice and
                // one picture is kept.
                if (n == 1) TestSupport::Keep(d, "log-viewer-work-mode.png");
                d.reject();  // Esc does not close it
                EXPECT_TRUE(d.isVisible());
                // Confirms the choice and lets the waiting call return.
                d.WorkModeCmd->click();
            },
            &seen);
        LogFile& v = Viewer();
        // Set by hand because GetDeviceNoFromFile, which fills it in the test above, is not called
        // here.
        v.TypeOfDevice = c.type;
        EXPECT_EQ(v.GetSheetFromFile(path), c.sheet);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(phFirst) << "pH chosen when it opens";
        EXPECT_EQ(v.WorkMode, c.mode);
        EXPECT_EQ(SelectedLogSheet, c.sheet);
    }
}

TEST_F(Identification, EnableAndDisableCommandsReachEveryButton) {
    LogFile& v = Viewer();
    // Disabling comes first, so the second loop proves that EnableCommands did the enabling.
    v.DisableCommands();
    for (QPushButton* b : v.CmdLogFile) EXPECT_FALSE(b->isEnabled());
    v.EnableCommands();
    for (QPushButton* b : v.CmdLogFile) EXPECT_TRUE(b->isEnabled());
    // Save is enabled with the rest, but enabling must not bring it into view.
    EXPECT_FALSE(v.CmdLogFile[LogFile::Save]->isVisible());
}

}  // namespace
