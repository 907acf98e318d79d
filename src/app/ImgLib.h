#pragma once
// The hidden data window: the program's database bindings, the picture strips of
// the network tree and the wait dialogs, and the modem line's idle-minute timer.
// It is made when first used and is never shown.
#include <QObject>
#include <QPixmap>

#include <memory>
#include <string>
#include <vector>

#include "platform/Database.h"

class GuardedTimer;

// A binding in the manner of a data control: the caller sets the database name
// and the record source, Refresh opens that table as an updatable recordset, and
// Close closes the recordset and the database. Failures throw Platform::DbError.
class DataBinding {
public:
    explicit DataBinding(std::string connect, std::string recordSource = {})
        : Connect(std::move(connect)), RecordSource(std::move(recordSource)) {}

    std::string Connect;        // "Access" or "Excel 5.0;"
    std::string DatabaseName;   // full path
    std::string RecordSource;   // table name

    void Refresh();
    Platform::Recordset& Recordset();   // throws when not refreshed
    Platform::Database& Database();     // throws when not refreshed
    bool IsOpen() const { return recordset_ != nullptr; }
    void Close();

private:
    std::unique_ptr<Platform::Database> database_;
    std::unique_ptr<Platform::Recordset> recordset_;
};

class ImgLib : public QObject {
    Q_OBJECT
public:
    static ImgLib& Instance();

    DataBinding NetworkData{"Access"};
    DataBinding NetConfigData{"Access", "NetConfig"};
    DataBinding SetupModelData{"Access", "ApplicationConfig"};
    DataBinding SettingsData{"Access", "Settings"};
    DataBinding ItemStringData{"Access", "ItemStrings"};
    DataBinding ReportData{"Access", "ReportData"};
    DataBinding CallInfoData{"Access", "CallInfo"};
    DataBinding CheckData{"Excel 5.0;"};
    DataBinding CheckLogData{"Excel 5.0;", "Device$"};

    // Cell 0: the picture of leaf rows of the network tree.
    std::vector<QPixmap> PictureClipLeaf;
    // Cells 0..7: the clock pictures of the wait dialogs.
    std::vector<QPixmap> PictureClipClock;

    // 60 s; disabled until the modem bar enables it.
    GuardedTimer* CheckModemTimer;
    void CheckModemTimer_Timer();

private:
    ImgLib();
};
