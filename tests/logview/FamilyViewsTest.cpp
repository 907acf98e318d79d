// Which sheet and work mode the log viewer opens a KV 880 workbook in, with
// its work-mode question, and the KV 676 workbook that names no sheet.
#include <QPushButton>
#include <QRadioButton>

#include "ModalScript.h"
#include "ViewerFixture.h"
#include "families/k880/KV880WorkModeForm.h"

using namespace ViewerTest;

namespace {

const std::vector<std::string> K880Columns{"Date", "Time", "EC", "temp", "MinAlarm", "MaxAlarm", "R1SetPoint",
                                           "R2SetPoint"};
// The columns of an exported log, without the alarms and setpoints that the sample sheets have.
const std::vector<std::string> K880LogColumns{"Date", "Time", "EC", "temp"};

class FamilyViews : public Fixture {
protected:
    void TearDown() override {
        // The viewer is a shared instance, so it is reset before the base fixture takes down what
        // it may still use.
        LogFile::ResetInstance();
        Fixture::TearDown();
    }
};

TEST_F(FamilyViews, AKV880WorkbookOpensTheSheetThatHoldsRecordsOrTheOneChosen) {
    // The question comes up when two sample sheets hold records. A sample sheet goes before an
    // exported log, whose name ends in ML: with COP samples and a COMML log the viewer takes
    // KV880COP$ and mode 2 without asking. Of two exported logs ECML wins although COPML stands
    // first in the workbook, and without any records the result is KV880EC$ with mode 0.
    struct Case {
        const char* what;
        std::vector<Sheet> sheets;
        int choice;  // the option chosen in the work-mode question; -1: not asked
        const char* sheet;
        int workMode;
    } cases[] = {
        {"conductivity and concentration in %: asked, % chosen",
         {Records("KV880EC", K880Columns, 1), Records("KV880COP", K880Columns, 1)}, 2, "KV880COP$", 2},
        {"conductivity and TDS: asked, the first offered kept",
         {Records("KV880EC", K880Columns, 1), Records("KV880TDS", K880Columns, 1)}, 0, "KV880EC$", 0},
        {"samples in % and an exported log in ppm",
         {Records("KV880COP", K880Columns, 1), Records("KV880COMML", K880LogColumns, 1)}, -1, "KV880COP$", 2},
        {"samples in ppm alone", {Records("KV880COM", K880Columns, 2)}, -1, "KV880COM$", 1},
        {"an exported TDS log alone", {Records("KV880TDSML", K880LogColumns, 1)}, -1, "KV880TDSML$", 7},
        {"two exported logs: the conductivity one first",
         {Records("KV880COPML", K880LogColumns, 1), Records("KV880ECML", K880LogColumns, 1)}, -1, "KV880ECML$", 4},
        {"no records anywhere", {Records("KV880EC", K880Columns, 0)}, -1, "KV880EC$", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Book("k880-" + std::to_string(n++) + ".xlsx");
        WriteBook(path, {"4", "924", "DO880"}, c.sheets);
        LogFile& v = Viewer();
        // A value none of the cases expects, so a work mode that was not set would be noticed.
        v.WorkMode = 255;
        ASSERT_EQ(v.GetDeviceNoFromFile(path), 4);
        bool asked = false;
        // Has to be arranged before GetSheetFromFile, which shows the question and waits for its
        // answer. Where no question is expected nothing is arranged, and asked stays false.
        if (c.choice >= 0)
            TestSupport::WhenShown<KV880WorkModeForm>(
                [&](KV880WorkModeForm& form) {
                    form.WorkModeOption[static_cast<size_t>(c.choice)]->setChecked(true);
                    form.WorkModeCmd->click();
                },
                &asked);
        EXPECT_EQ(v.GetSheetFromFile(path), c.sheet);
        EXPECT_EQ(v.WorkMode, c.workMode);
        EXPECT_EQ(asked, c.choice >= 0);
    }
}

TEST_F(FamilyViews, AKV676WorkbookHasNoDataSheetToShow) {
    // The KV 676 logs no samples: its workbook names no sheet.
    const std::string path = Book("k676.xlsx");
    WriteBook(path, {"5", "0540", "KV676"}, {});
    LogFile& v = Viewer();
    v.WorkMode = 255;
    ASSERT_EQ(v.GetDeviceNoFromFile(path), 5);
    EXPECT_EQ(v.TypeOfDevice, "KV676");
    EXPECT_EQ(v.GetSheetFromFile(path), "");
    // Still the value set above: without a sheet the work mode is left alone.
    EXPECT_EQ(v.WorkMode, 255);
}

}  // namespace
