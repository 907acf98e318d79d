// The settings editor offscreen against the simulated instrument: model set-up,
// loading, field checks, Set with its read-back.
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "../PHFixture.h"
#include "app/AppState.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/ph/SetPHForm.h"
#include "registry/DeviceRecord.h"

using namespace PHTest;

namespace {

std::string T(const QLineEdit* e) { return e->text().toStdString(); }

// Leaves the field after typing text into it, as the operator does.
void Type(SetPHForm& f, QLineEdit* e, const std::string& text) {
    f.FieldFocusIn(e);
    e->setText(QString::fromStdString(text));
    f.FieldFocusOut(e);
}

class SetPHFormOnline : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }
};

}  // namespace

TEST_F(SetPHFormOnline, LoadsAModelRefusesOutOfRangeAndSendsTwoEdits) {
    struct Model {
        const char *type, *variant;
    } models[] = {{"ZI640", "222"}, {"ZO642", "523"}};
    for (const auto& m : models) {
        SCOPED_TRACE(std::string(m.type) + m.variant);
        ResetEngine();
        Wire wire;
        AddDevice(4, 9, m.type, m.variant);
        kvsim::PHInstrument& inst = wire.AddInstrument(9, m.type, m.variant);
        ASSERT_NE(wire.Open(4), nullptr);
        AppState::SelectedDevice = 4;
        SetPHForm form(4);
        EXPECT_EQ(Devices[4].SettingsWindow, &form);
        const int sp = SetPHForm::Tag(form.TextSetPoint[0]);
        const int maxA = SetPHForm::Tag(form.TextMaxAlarm);
        ASSERT_GT(sp, 0);
        ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[4][sp].Valid && CommandTable[4][maxA].Valid &&
                                               !T(form.TextSetPoint[0]).empty(); },
                                  20));
        // A setting the model lacks is disabled.
        if (std::string(m.variant) == "523") {
            EXPECT_FALSE(form.TextHysteresis[0]->isEnabled());
            EXPECT_FALSE(form.TextRelayOnTime->isEnabled());
            EXPECT_FALSE(form.FrameRelay2->isEnabled());
        } else {
            EXPECT_FALSE(form.TextResetTime[0]->isEnabled());
            EXPECT_TRUE(form.ComboRelay[1]->isEnabled());
            EXPECT_FALSE(form.LabelAnalogOutputCapability->isHidden());
            EXPECT_FALSE(form.TextMinOutputValue->isEnabled());
        }
        EXPECT_NE(form.LabelType->text().toStdString(), "-");

        // Out of range: refused, the old value returns, nothing is marked.
        const std::string before = T(form.TextSetPoint[0]);
        Type(form, form.TextSetPoint[0], "999");
        EXPECT_EQ(T(form.TextSetPoint[0]), before);
        EXPECT_NE(CommandTable[4][sp].State, 2);

        // Two valid edits: the max alarm up to its top, the setpoint to a value within it.
        Type(form, form.TextMaxAlarm, "13.5");
        EXPECT_EQ(T(form.TextMaxAlarm), "13.50");
        Type(form, form.TextSetPoint[0], "7,25");
        EXPECT_EQ(T(form.TextSetPoint[0]), "7.25");
        EXPECT_EQ(CommandTable[4][sp].State, 2);
        EXPECT_EQ(CommandTable[4][maxA].State, 2);
        // A refresh from the engine keeps the edits not yet sent.
        form.LoadInformation();
        EXPECT_EQ(T(form.TextSetPoint[0]), "7.25");

        inst.requests.clear();
        form.CmdSet();
        ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[4][sp].State != 2 && CommandTable[4][maxA].State != 2 &&
                                               !SettingsTransferPending; },
                                  30));
        wire.RunSeconds(3);
        std::vector<std::string> kinds;
        for (const auto& r : inst.requests) {
            if (r.find("PWD") != std::string::npos) kinds.push_back("PWD");
            else if (r.find("SET") != std::string::npos) kinds.push_back("SET");
            else if (r.find("GET") != std::string::npos && !kinds.empty() && kinds.back() != "GET") kinds.push_back("GET");
        }
        // The password first, one SET per changed entry, then the read-back.
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds.front(), "PWD") << ::testing::PrintToString(inst.requests);
        const auto sets = std::count(kinds.begin(), kinds.end(), "SET");
        EXPECT_EQ(sets, 2) << ::testing::PrintToString(inst.requests);
        const auto lastSet = std::find(kinds.rbegin(), kinds.rend(), "SET");
        const auto firstGet = std::find(kinds.begin(), kinds.end(), "GET");
        ASSERT_NE(firstGet, kinds.end());
        EXPECT_GT(firstGet - kinds.begin(), kinds.rend() - lastSet - 1);
        form.LoadInformation();
        EXPECT_EQ(T(form.TextSetPoint[0]), "7.25");
        EXPECT_EQ(T(form.TextMaxAlarm), "13.50");
        form.close();
        EXPECT_EQ(Devices[4].SettingsWindowOpen, 0);
    }
}
