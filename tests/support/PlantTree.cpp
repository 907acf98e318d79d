/*
 * Builds a one-device plant in the network database, brings up the main window and network tree
 * over it, and offers helpers that act on tree rows. Start writes the tables first, then loads
 * texts, wiring and locations, and last the windows, since each stage reads what the one before
 * left. The destructor closes the device window and frame, clears hooks and restores the language
 * settings saved at construction.
 */
#include "ConnectRun.h"
#include "PlantTree.h"

#include <QApplication>

#include "app/AppWiring.h"
#include "app/MenuCommands.h"
#include "app/WindowArrange.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "logs/LogLinks.h"
#include "logs/ReportTables.h"
#include "platform/Database.h"
#include "platform/ProgramFolder.h"
#include "registry/LocationTable.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"
#include "services/LanguageTexts.h"

namespace TestSupport {

PlantTree::PlantTree() : savedLanguageFile_(LanguageFile), savedLanguageSection_(LanguageSection) {}

PlantTree::~PlantTree() {
    AppClosing = -1;
    // Unloaded while AppClosing is set and the frame still exists. The checks let an object that
    // never opened a device window go as well.
    if (Devices[1].DeviceWindowOpen != 0 && Devices[1].DeviceWindow) Devices[1].DeviceWindow->Unload();
    AppClosing = 0;
    // Events queued by the unload are handled before the frame is destroyed.
    QApplication::processEvents();
    frame.reset();
    NetForm::GraphOpener = nullptr;
    LogLinks::Current().AskLogFileName = nullptr;
    LogLinks::Current().ConnectingAll = nullptr;
    // The other tests of the program run without the language file.
    LanguageFile = savedLanguageFile_;
    LanguageSection = savedLanguageSection_;
    // Reloaded only after both saved values are back, as the texts come from that file and
    // section.
    Global::LoadLanguageTexts();
}

NetForm* PlantTree::Start(const std::string& type, const std::string& variant, int address) {
    {
        // The inner block ends the handle's scope before the program loads its locations.
        auto db = Registry::OpenNetworkDatabase();
        db->Execute("INSERT INTO Location (LocNo, Name, Description, Phone, masterno, address) "
                    "VALUES (1, 'Plant', 'Main building', '', 100, '')");
        db->Execute("INSERT INTO Network (Location, configured, enabled, InstrumentID, DeviceType, DeviceModel, "
                    "address, Commtype, LogRequest, LogTime, MaxSamples, DisplaySettingTime) "
                    "VALUES ('Plant', -1, -1, 0, ?, '0', ?, 0, -1, 6, 2000, 5)",
                    {Platform::DbValue(type), Platform::DbValue(address)});
        // InstrumentID counts from 0 and slots from 1: ID 0 above is slot 1, and IDs 1 to
        // MaxDevices - 1 give the other slots rows that are not configured.
        for (int id = 1; id < MaxDevices; ++id)
            db->Execute("INSERT INTO Network (Location, InstrumentID) VALUES ('Plant', ?)", {id});
        // OR IGNORE keeps a type and model pair that is already there from failing the insert.
        db->Execute("INSERT OR IGNORE INTO ApplicationConfig (DeviceType, DeviceModel) VALUES (?, ?)",
                    {Platform::DbValue(type), Platform::DbValue(variant)});
    }
    // The program's English texts name the log columns and the graph's quantities.
    LanguageFile = Platform::ProgramFile(EnglishLanguageFileName);
    LanguageSection = EnglishLanguageSection;
    Global::LoadLanguageTexts();
    AppWiring::ConnectSubsystems();
    Global::LoadLocationsFromDB();
    Global::PutItemStringsIntoMDB();  // the report captions, as the start-up stores them

    frame = std::make_unique<MDIDevFrame>();
    frame->show();
    NetForm* net = Menu::LoadNetworkWindow(*frame);
    // Selects the first row, the location's. A null window is passed on to the caller, who must
    // check for it.
    if (net) net->OutlineDevicesTree_Click(0);
    return net;
}

int PlantTree::RowOf(OutlineTree& tree, TreeNodeKind kind, int device) {
    // The row index serves both the list and NetTreeQuery, so the two must describe the same tree.
    for (int r = 0; r < tree.ListCount(); ++r)
        if (Global::NetTreeQuery(KindOfRow, r) == static_cast<int16_t>(kind) &&
            Global::NetTreeQuery(DeviceOfRow, r) == device)
            return r;
    return -1;
}

bool PlantTree::DoubleClick(NetForm& net, TreeNodeKind kind, int device) {
    OutlineTree& tree = *net.OutlineDevicesTree;
    const int row = RowOf(tree, kind, device);
    if (row < 0) return false;
    // Selected first, as a real double-click would leave it.
    tree.SetListIndex(row);
    net.OutlineDevicesTree_DblClick(row);
    // Opening the device may start a connect, so the helper waits for it before returning.
    TestSupport::AwaitConnect();
    return true;
}

}  // namespace TestSupport
