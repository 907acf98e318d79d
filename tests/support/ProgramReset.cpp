#include "ProgramReset.h"

#include <QDialog>

#include "app/AppHooks.h"
#include "app/EngineEntry.h"
#include "app/MenuCommands.h"
#include "app/NetForm.h"
#include "app/ProgramState.h"
#include "app/WindowArrange.h"
#include "engine/CommLink.h"
#include "engine/EngineHooks.h"
#include "engine/LifeHooks.h"
#include "families/Families.h"
#include "graphs/GraphLoaders.h"
#include "links/CelvoxPI.h"
#include "links/Modem.h"
#include "logs/LogFile.h"
#include "logs/LogLinks.h"
#include "platform/Database.h"
#include "registry/DeviceWindowFactory.h"
#include "app/GenSetForm.h"
#include "registry/NetworkTree.h"

namespace TestSupport {

void ResetWiring() {
    LifeHooks::ResetAll();
    ::EngineHooks::ShowGenSetForm = nullptr;
    ::EngineHooks::IsModemBusy = nullptr;
    AppHooks::InstallDefaults();
    EngineEntry::Reset();
    Registry::Services() = {};
    Registry::SetNetworkOutline(nullptr);
    GenSetForm::Links() = {};
    Menu::ShowModal = [](QDialog& d) { d.exec(); };
    Comm::ResetLinks();
    Comm::MSComm1().OnComm = &Comm::OnComm;
    Platform::Database::SetStatementHook({});
    // What the program's wiring points at the main window and its prompts.
    NetForm::GraphOpener = nullptr;
    LogViewer::OpenGraph = nullptr;
    Modulo3::SetPointLimitNotice(nullptr);
    LogLinks::ResetLinks();
    // The cellular unit's wait window and log-in, installed by the program's
    // wiring or a test.
    CelvoxPI::SetWaitHost(nullptr);
    Modem::SetRemoteUnitLogin(nullptr);
    Modem::SetConnectAllFlags(nullptr);
    Families::RegisterAll();
}

void ResetProgram() {
    ResetWiring();
    ProgramState::Reset();
}

}  // namespace TestSupport
