// Print in the basic pH and ORP settings editors when table ReportData of
// Network.mdb has lost its one row: the report has nowhere to put its heading,
// so nothing is printed and the operator is told that cause, not a failure of
// the report engine; the report lines are already stored.
#include <gtest/gtest.h>

#include <QPushButton>

#include <functional>
#include <memory>
#include <string>

#include "BasicEditorFixture.h"
#include "families/orp/DevMV.h"
#include "families/orp/SetMVForm.h"
#include "families/ph/DevPH.h"
#include "families/ph/SetPHForm.h"
#include "platform/CommonDialog.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ReportControl.h"
#include "services/LanguageTexts.h"

namespace {

constexpr int Dev = 4;

class BasicEditorPrint : public TestSupport::BasicEditorFixture {
protected:
    template <class Live>
    bool StartLive(const std::string& type, const std::string& variant) {
        return Start<Live>(Dev, type, variant) != nullptr;
    }
};

}  // namespace

TEST_F(BasicEditorPrint, AReportDataTableWithoutItsRowIsToldByThatCause) {
    struct Case {
        const char* name;
        std::function<bool()> start;
        std::function<std::unique_ptr<BasicSettingsEditor>()> open;
    };
    const Case cases[] = {
        {"pH", [this] { return StartLive<DevPH>("ZI640", "112"); },
         [] { return std::make_unique<SetPHForm>(Dev); }},
        {"ORP", [this] { return StartLive<DevMV>("UM730", "112"); },
         [] { return std::make_unique<SetMVForm>(Dev); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.start());
        boxes.shown.clear();
        TestSupport::ScriptedCommonDialogs dialogs;
        dialogs.printSetupAnswers.push_back(std::string("Printer A"));
        auto db = Platform::Database::Open(Platform::ProgramFile("Network.mdb"));
        db->Execute("DELETE FROM ReportData");
        std::unique_ptr<BasicSettingsEditor> editor = c.open();
        editor->show();
        ASSERT_TRUE(editor->CmdInstrumentID[2]->isEnabled());
        editor->CmdInstrumentID[2]->click();

        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(7689));
        EXPECT_NE(boxes.shown[0].prompt.find("ReportData"), std::string::npos) << "the text names the table";
        EXPECT_EQ(boxes.shown[0].style & 0xF0, Platform::MbCritical);
        EXPECT_EQ(boxes.shown[0].title, LanguageTexts(678));
        EXPECT_EQ(dialogs.printSetupAnswers.size(), 1u) << "no printer was asked for";
        EXPECT_EQ(editor->SettingCrystalReport.Preview(), nullptr) << "nothing was printed";
        EXPECT_FALSE(db->Query("SELECT * FROM Settings").empty()) << "the report lines are stored";
        editor->close();
    }
}
