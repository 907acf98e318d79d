#include "app/AppWiring.h"

#include "app/AppState.h"
#include "app/CellularWiring.h"
#include "app/MDIDevFrame.h"
#include "app/ModemWiring.h"
#include "app/NetForm.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineServices.h"
#include "engine/LifeHooks.h"
#include "families/Families.h"
#include "graphs/DeviceLogGraph.h"
#include "graphs/GraphModel.h"
#include "graphs/GraphOpeners.h"
#include "graphs/ViewerLogGraph.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogFile.h"
#include "logs/LogGrid.h"
#include "logs/LogLinks.h"
#include "platform/MessageBox.h"
#include "registry/DeviceWindowFactory.h"

namespace AppWiring {

void ConnectSubsystems() {
    EngineServices::Register();
    Core::InstallWindowServices();

    DeviceWindowServices& s = Registry::Services();
    s.CreateDeviceLogFile = [](int16_t device) { return Global::CreateDeviceLogFile(device, true); };
    s.LogWorkbookUnwritable = [](int16_t device) {
        return device >= 1 && device <= MaxDevices && DeviceLogFiles[static_cast<size_t>(device)].Unwritable;
    };
    s.WriteLogFileHeader = [](int16_t device, const std::string& type, const std::string& model) {
        return Global::WriteLogFileHeader(device, type, model);
    };

    LifeHooks::UnloadGraphWindows = [] { Modulo3::UnloadGraphWindow(); };
    // The network tree's graph row graphs the device window's log, naming the
    // device as its record does.
    NetForm::GraphOpener = [](int16_t device) {
        Modulo3::OpenDeviceWindowGraph(device, MDIDevFrame::Instance(), true);
    };

    // The log viewer's Graphic Log opens the graph of the sheet it shows; a
    // log longer than the graph holds is told before it is drawn.
    LogViewer::OpenGraph = Modulo3::OpenViewerLogGraph;
    Modulo3::SetPointLimitNotice([](const std::string& text, const std::string& title) {
        Platform::MsgBox(text, Platform::MbOkOnly, title);
    });

    // Each instrument family registers its descriptor: models, windows, openers,
    // and the common pieces they use plug in.
    Families::RegisterAll();
    // The log code reads the work mode of the graph being opened.
    LogLinks::Current().GraphWorkMode = [] { return Modulo3::Graph().GraphWorkMode; };

    ModemWiring::Install();
    CellularWiring::Install();

    LogLinks::Current().AskLogFileName = &AppState::AskLogFileName;
    LogLinks::Current().ConnectingAll = &AppState::ConnectingAll;
}

}  // namespace AppWiring
