#pragma once
// The settings editors in tests: a field typed into and left, the set
// commands in what an instrument read, and the settings report printed and saved from the network tree's
// settings row, as the operator does it.
#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

#include "SimWire.h"
#include "TestSupport.h"

class NetForm;
class SettingsEditorBase;

namespace TestSupport {

class PlantTree;

// The operator enters the field, types the text and leaves it.
template <class Editor>
void LeaveAfterTyping(Editor& editor, QLineEdit* field, const std::string& text) {
    editor.FieldFocusIn(field);
    field->setText(QString::fromStdString(text));
    editor.FieldFocusOut(field);
}

// The plant started with one device of the type at the bus address, its
// device row double-clicked (its log workbook saved as `workbook`) and its
// window open; null when a step fails.
NetForm* ConnectFromTree(PlantTree& plant, ScriptedCommonDialogs& dialogs, const std::string& type,
                         const std::string& variant, int address, const std::string& workbook);

// A request as the instrument read it, without its two-digit address.
std::string RequestCommand(const std::string& request);
// The codes of the requests that set a setting, each checked (as a test
// failure) to follow its password.
std::vector<std::string> SetsWithPassword(const std::vector<std::string>& log);

// The editor opened from the device's settings row: once `filled` holds for it
// (within 40 s), Print goes into `pdf` (chosen in the print dialog) and Save
// into `txt`, then Cancel closes it. The report's non-empty lines as printed;
// a test failure when no editor opened, it did not fill or a message was shown.
std::vector<std::string> PrintAndSaveFromTree(SimWire& wire, ScriptedCommonDialogs& dialogs, NetForm& net, int device,
                                              const std::function<bool(SettingsEditorBase&)>& filled,
                                              const std::string& pdf, const std::string& txt);

// Set given with a value the editor refuses: the invalid-value message alone
// (texts 1630, 1631), and nothing set at the instrument in the next 2 s.
void ExpectSetRefused(SimWire& wire, const std::vector<std::string>& requests, const std::function<void()>& set);

// Test failures for every report line the text file or the printed PDF lacks;
// the PDF is kept among the pictures of the run as `keptName`. False when
// pdftotext is missing and the PDF was not read back.
bool CheckReportFiles(const std::vector<std::string>& lines, const std::string& text, const std::string& pdf,
                      const std::string& keptName);

}  // namespace TestSupport
