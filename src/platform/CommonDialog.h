#pragma once
// The common dialogs: choosing a file to open or to save, and the printer.
// The program shows Qt dialogs; tests install a service that scripts the answers.
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// The printer the program prints to: a system printer by its name, or a PDF
// file chosen in the print dialog ("Print to File (PDF)").
struct PrinterChoice {
    PrinterChoice() = default;
    PrinterChoice(std::string printer) : name(std::move(printer)) {}
    PrinterChoice(const char* printer) : name(printer ? printer : "") {}
    static PrinterChoice File(std::string path) {
        PrinterChoice c;
        c.outputFile = std::move(path);
        return c;
    }
    bool ToFile() const { return !outputFile.empty(); }
    bool operator==(const PrinterChoice&) const = default;

    std::string name;        // the system printer (empty for a file)
    std::string outputFile;  // the PDF file (empty for a printer)
};

struct FileDialogRequest {
    std::string title;
    std::string filter;       // Qt filter text, e.g. "Workbooks (*.xlsx)"
    std::string initialDir;
    std::string fileName;     // proposed name
    // Save: the dialog asks before an existing file is chosen (off where the
    // caller asks itself).
    bool confirmOverwrite = true;
};

class CommonDialogService {
public:
    virtual ~CommonDialogService() = default;
    // The chosen path, or nothing when the operator cancelled.
    virtual std::optional<std::string> GetOpenFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> GetSaveFileName(const FileDialogRequest& request) = 0;
    // The installed printers, the program's current printer, and the print
    // set-up dialog.
    virtual std::vector<std::string> Printers() = 0;
    virtual PrinterChoice CurrentPrinter() = 0;
    virtual void SetCurrentPrinter(const PrinterChoice& printer) = 0;
    // Shows the print set-up; the printer chosen there (a PDF file included)
    // becomes the current one. False when cancelled.
    virtual bool PrintSetup() = 0;
};

CommonDialogService& CommonDialogs();
void SetCommonDialogService(CommonDialogService* service);  // null restores the Qt dialogs

}  // namespace Platform
