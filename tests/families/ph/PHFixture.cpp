/*
 * Binds the shared device-window test support to the basic pH family. Reset, screenshots and
 * device set-up are passed straight on, while the two lookups read the family's variant table, so
 * that a test can name a set-up instead of relying on its row number.
 */
#include "PHFixture.h"

#include "BasicDevices.h"

#include "WindowChecks.h"

#include "EngineReset.h"

#include <QApplication>
#include <QDir>


#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "engine/ConnectionLife.h"
#include "engine/Init.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "engine/WaitForm.h"
#include "families/ph/PHFamily.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogCells.h"
#include "logs/LogGrid.h"
#include "logs/LogLinks.h"
#include "platform/Database.h"
#include "platform/Ini.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"

namespace PHTest {

void ResetEngine() { TestSupport::ResetForDeviceWindows(); }

void AddDevice(int device, int address, const std::string& type, const std::string& variant) {
    TestSupport::AddBasicDevice(device, address, type, variant);
}

std::string ScreenshotFolder() { return TestSupport::ScreenshotFolder(); }

std::vector<std::vector<std::string>> SheetRows(int device) { return TestSupport::SheetRows(device, 9); }

int VariantNamed(const std::string& procedure) {
    // The position returned is a row of the same table that ChooseVariant's result indexes, so
    // both can be compared.
    const auto rows = PHCode::Family().variants;
    for (size_t i = 0; i < rows.size(); ++i)
        if (procedure == rows[i].procedure) return static_cast<int>(i);
    return -1;
}

std::string ChosenName(const std::string& type, const std::string& variant) {
    const int row = PHCode::ChooseVariant(type, variant);
    // The sign is tested before the cast: a negative row turned into size_t would index far beyond
    // the table.
    return row < 0 ? "" : PHCode::Family().variants[static_cast<size_t>(row)].procedure;
}

}  // namespace PHTest
