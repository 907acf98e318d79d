// The device pop-up menu of the basic pH, ORP and conductivity windows, as the
// main window shows it on a right-button press: those instruments keep no log
// of their own and have no special options or remote keypad, so the pop-up
// holds none of those items, whatever the state of the device and the program.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <ostream>
#include <string>

#include "BasicDevices.h"
#include "EngineReset.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "app/MenuPopups.h"
#include "engine/EngineState.h"
#include "families/common/window/DeviceWindowBase.h"
#include "registry/DeviceWindowFactory.h"

namespace {

constexpr int Dev = 4;

struct Model {
    const char *name, *type, *variant;
};
void PrintTo(const Model& m, std::ostream* os) { *os << m.name; }

class BasicDevicePopup : public ::testing::TestWithParam<Model> {
protected:
    void SetUp() override {
        TestSupport::ResetForDeviceWindows();
        TestSupport::AddBasicDevice(Dev, 9, GetParam().type, GetParam().variant);
        Devices[Dev].Connected = Devices[Dev].Answering = -1;
        Registry::Services().PopupDevMenu = [](int16_t d, const DevMenuState& m) { Menu::ShowDevicePopup(d, m); };
    }
    void TearDown() override {
        Menu::popupDevMenu()->hide();
        TestSupport::CloseDeviceWindows();
        WorkOnline = -1;
        TestSupport::ResetForDeviceWindows();
        Registry::Services().PopupDevMenu = nullptr;
    }
    TestSupport::TempProgramFolder folder;
    TestSupport::ScopedManualClock clock;
    TestSupport::ScriptedMessageBoxes boxes;
};

}  // namespace

TEST_P(BasicDevicePopup, HoldsNoInstrumentLogSpecialOptionsOrRemoteControl) {
    ASSERT_EQ(Global::CreateDeviceWindow(GetParam().type, Dev, 0), WindowOpenDone);
    auto* w = dynamic_cast<DeviceWindowBase*>(Devices[Dev].DeviceWindow.get());
    ASSERT_NE(w, nullptr);
    struct State {
        int16_t online, enabled, connected;
    };
    for (const State& s : {State{-1, -1, -1}, State{-1, -1, 0}, State{-1, 0, 0}, State{0, -1, 0}}) {
        SCOPED_TRACE("online " + std::to_string(s.online) + " enabled " + std::to_string(s.enabled) + " connected " +
                     std::to_string(s.connected));
        WorkOnline = s.online;
        Devices[Dev].Enabled = s.enabled;
        Devices[Dev].Connected = s.connected;
        // Every item as the menu is designed, shown.
        for (const char* item : {"popupDevInstrLogData", "popupDevSpecialOptions", "popupDevRemoteControl", "sep20"})
            Menu::PopupItem(item)->setVisible(true);
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w->SSPanel1, &right);
        ASSERT_TRUE(Menu::popupDevMenu()->isVisible()) << "the right button pops up the device menu";
        for (const char* item : {"popupDevInstrLogData", "popupDevSpecialOptions", "popupDevRemoteControl", "sep20"})
            EXPECT_FALSE(Menu::PopupItem(item)->isVisible()) << item;
        EXPECT_TRUE(Menu::PopupItem("popupDevOptions")->isVisible());
        Menu::popupDevMenu()->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, BasicDevicePopup,
                         ::testing::Values(Model{"pH", "ZI640", "112"}, Model{"ORP", "UM732", "324"},
                                           Model{"Conductivity", "ZI810", "222"}),
                         [](const ::testing::TestParamInfo<Model>& info) { return std::string(info.param.name); });
