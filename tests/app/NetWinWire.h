#pragma once
#include "QuietDeviceWindow.h"
#include "EngineReset.h"
// The main window with its network window, the engine in a known state and the
// instrument simulator on a pseudo-terminal, stepped by a manual clock: each
// window-event pump of a waiting connect runs one 20 ms tick. A generic device
// window stands in for the basic pH family.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLabel>
#include <QWidget>

#include <memory>

#include "SimWire.h"
#include "TestSupport.h"
#include "app/AppState.h"
#include "app/EngineEntry.h"
#include "app/MDIDevFrame.h"
#include "app/MenuCommands.h"
#include "app/MenuOpeners.h"
#include "app/MenuPopups.h"
#include "app/NetForm.h"
#include "app/WindowArrange.h"
#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "engine/WaitForm.h"
#include "platform/Ini.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/LocationTable.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"
#include "registry/StoredFields.h"
#include "registry/WindowRegistry.h"
#include "services/LanguageTexts.h"
#include "sim/Simulator.h"

namespace NetWin {

// A device window of a generic family: accepts every reading.
class GenericDeviceWindow : public QWidget, public TestSupport::QuietDeviceWindow {
public:
    GenericDeviceWindow() { ++alive; }
    ~GenericDeviceWindow() override { --alive; }
    QWidget* Widget() override { return this; }

    static inline int alive = 0;

protected:
    // As the families' unload: disconnect the device and clear its window.
    void closeEvent(QCloseEvent* e) override {
        const int n = NrOfDevice;
        if (n >= 1 && n <= MaxDevices && Devices[n].DeviceWindow == this) {
            if (AppClosing == 0) Core::DisconnectDevice(n);
            Devices[n].DeviceWindow = nullptr;
            Devices[n].DeviceWindowOpen = 0;
            if (AppClosing == 0) Menu::RefreshTree();
        }
        e->accept();
    }
};

inline void ResetEngine() {
    TestSupport::ResetEngineState();
    TestSupport::LoadEnglishTexts();
    Locations = {};
    TreeNodes = {};
    WindowEntries = {};
    AppState::ConnectingAll = 0;
    AppState::AskLogFileName = 0;
    AppClosing = 0;
}

class Wire : public TestSupport::SimWire {
public:
    Wire() : SimWire(ResetEngine, false) {}
};

}  // namespace NetWin
