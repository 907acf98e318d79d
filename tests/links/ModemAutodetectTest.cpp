// Modem autodetection end to end: the real detection tool run from the program
// folder against the simulated Hayes modem on the program's own serial port.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "ModemFixture.h"
#include "TestSupport.h"
#include "app/GenSetForm.h"
#include "app/ModemWiring.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "links/AdvanSet.h"
#include "links/ModemAutoForm.h"
#include "links/ModemDetection.h"
#include "links/ModemLinkState.h"
#include "links/ModemSettings.h"
#include "platform/Ini.h"
#include "registry/DeviceRecord.h"
#include "registry/NetConfig.h"
#include "services/LanguageTexts.h"
#include "sim/Simulator.h"

namespace {

class ModemAutodetect : public ::testing::Test {
protected:
    void SetUp() override {
        line.folder.AddBuiltFile("Telvora");
        std::filesystem::create_directories(line.folder.File("dev"));
        // Only the program holds the modem's device, as with a real line.
        line.modem.CloseDeviceEnd();
    }

    ModemTest::Line line;  // the modem on port 3, open as the program opens it
    // Only the devices of [Ports] are asked, never the machine's own.
    TestSupport::ScopedEnv devices{"KV41700_DEVICES", line.folder.File("dev").c_str()};
    TestSupport::ScopedEnv home{"KV41700_HOME", nullptr};
};

// The program's port is given up for the run only while nothing uses it; a
// port it keeps is locked, so the tool leaves the modem on it alone.
TEST_F(ModemAutodetect, ReleasesTheProgramsPortOnlyWhileNothingUsesIt) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        bool released;
    } cases[] = {
        {"Idle", [] {}, true},
        {"DeviceAnswers", [] { Devices[4].Answering = -1; }, false},
        {"CallStands", [] { ModemState = ModemStates::Connected; }, false},
        {"ModemBusy", [] { ModemChecking = true; }, false},
    };
    for (const Case& c : cases) {
        if (!Comm::MSComm1().PortOpen()) Comm::MSComm1().SetPortOpen(true);
        PortNotOpen = 0;
        c.setup();
        line.modem.commands.clear();
        Global::DetectModems();
        EXPECT_EQ(Comm::MSComm1().PortOpen(), !c.released) << c.name;
        EXPECT_EQ(PortNotOpen, c.released ? -1 : 0) << c.name;
        if (c.released) {
            ASSERT_EQ(DetectedModemCount, 1) << c.name;
            EXPECT_EQ(DetectedModems[0].Model, "KV simulated modem, information");
            EXPECT_EQ(DetectedModems[0].Port, 3);
            EXPECT_EQ(DetectedModems[0].FlowControlOff, "&K0");
            EXPECT_EQ(DetectedModems[0].InitStrings[0], "AT&FV1&C1&D2S0=0E0");
            EXPECT_EQ(line.modem.commands, (std::vector<std::string>{"AT", "ATI"}));
        } else {
            EXPECT_EQ(DetectedModemCount, 0) << c.name;
            EXPECT_TRUE(line.modem.commands.empty()) << c.name;
        }
        Devices[4].Answering = 0;
        ModemState = ModemStates::Idle;
        ModemChecking = false;
    }
}

// The general settings' Advanced settings -> Modem Autodetect -> the choice
// window lists the simulated modem -> Set: the init string is in the advanced
// settings and the modem's port is chosen in the general settings.
TEST_F(ModemAutodetect, FromTheAdvancedSettingsToTheGeneralSettingsPort) {
    kvsim::Simulator instruments;
    instruments.bus().AddGeneric(5);
    const std::string ini = line.folder.File("kv41700.ini");
    for (int n = 1; n <= 16; ++n)
        if (n != 3)
            Platform::WriteProfileString(ini, "Ports", std::to_string(n),
                                         n == 5 ? instruments.OpenPty() : line.folder.File("no-port"));
    instruments.CloseDeviceEnd();
    Platform::ForgetCachedProfiles();
    ComPort = 5;
    CommMode = 2;
    ModemWiring::Install();
    QWidget main;
    main.resize(1200, 900);
    GenSetForm general(&main);
    ASSERT_EQ(general.ComCmbBox->count(), 2);
    general.SetComPortText("5");

    std::vector<std::string> models;
    std::string initShown;
    bool detected = false;
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* advanced = qobject_cast<AdvanSet*>(modal)) {
            if (!detected) {
                detected = true;
                // From a timer of its own: the choice window's loop keeps this one going.
                QTimer::singleShot(0, advanced->AdvancedSetCmd[AdvanSet::Autodetect], &QPushButton::click);
            } else {
                initShown = advanced->ModemInitText->text().toStdString();
                advanced->AdvancedSetCmd[AdvanSet::Ok]->click();
            }
        } else if (auto* choice = qobject_cast<ModemAutoForm*>(modal)) {
            for (int i = 0; i < choice->CmbModel->count(); ++i) models.push_back(choice->CmbModel->itemText(i).toStdString());
            const QString dir = QString(KV_PROGRAM_DIR) + "/../screenshots";
            QDir().mkpath(dir);
            choice->grab().save(dir + "/ModemAutoForm.png");
            choice->ModemAutoCmd[ModemAutoForm::Set]->click();
        }
    });
    operatorHand.start(10);
    general.AdvancedSettingsCmd->click();
    operatorHand.stop();

    EXPECT_EQ(models, std::vector<std::string>{"KV simulated modem, information"});
    EXPECT_EQ(initShown, "AT&FV1&C1&D2S0=0E0&K0");
    EXPECT_EQ(ModemSettings.InitString, "AT&FV1&C1&D2S0=0E0&K0");
    EXPECT_EQ(general.ChosenPort(), 3);
    EXPECT_EQ(ComPort, 3);
    EXPECT_TRUE(line.boxes.shown.empty());
    general.reject();
    CommMode = 0;
    ModemTest::ForgetWiring();
}

TEST_F(ModemAutodetect, NoModemAnsweringSaysSoAndLeavesTheInitString) {
    line.modem.silent = true;
    ModemWiring::Install();
    {
        AdvanSet dialog(nullptr, nullptr, false);
        dialog.ModemInitText->setText("ATZ");
        dialog.AdvancedSetCmd[AdvanSet::Autodetect]->click();
        ASSERT_EQ(line.boxes.shown.size(), 1u);
        EXPECT_EQ(line.boxes.shown[0].prompt, LanguageTexts(5218));
        EXPECT_EQ(line.boxes.shown[0].title, LanguageTexts(5221));
        EXPECT_EQ(line.boxes.shown[0].style, Platform::MbExclamation);
        EXPECT_EQ(dialog.ModemInitText->text().toStdString(), "ATZ");
        EXPECT_EQ(line.modem.commands, std::vector<std::string>{"AT"});
    }
    ModemTest::ForgetWiring();
}

}  // namespace
