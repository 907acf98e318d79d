#pragma once
// The common dialogs: choosing a file to open or to save, and the printer.
// The program shows Qt dialogs; tests install a service that scripts the answers.
#include <optional>
#include <string>
#include <vector>

namespace Platform {

struct FileDialogRequest {
    std::string title;
    std::string filter;       // Qt filter text, e.g. "Workbooks (*.xlsx)"
    std::string initialDir;
    std::string fileName;     // proposed name
};

class CommonDialogService {
public:
    virtual ~CommonDialogService() = default;
    // The chosen path, or nothing when the operator cancelled.
    virtual std::optional<std::string> GetOpenFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> GetSaveFileName(const FileDialogRequest& request) = 0;
    // The installed printers, the program's current one, and the print set-up dialog.
    virtual std::vector<std::string> Printers() = 0;
    virtual std::string CurrentPrinter() = 0;
    virtual void SetCurrentPrinter(const std::string& name) = 0;
    // Shows the print set-up; false when cancelled.
    virtual bool PrintSetup() = 0;
};

CommonDialogService& CommonDialogs();
void SetCommonDialogService(CommonDialogService* service);  // null restores the Qt dialogs

}  // namespace Platform
