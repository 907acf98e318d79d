#pragma once
// The window every family's settings editor is: a modal dialog of pages above
// seven command buttons and a status line. The frame registers the editor with
// its device (and unregisters it when it closes), makes the buttons and the
// status line the engine writes, places the dialog, answers Help and F1,
// prints the settings report into a preview that belongs to the dialog, and
// keeps the Tab order of the tab strip and the buttons.
//
// An editor whose fields each stand for a command-table entry builds on the
// field path (EntryFieldsEditor, and SettingsEditorBase for fields checked as
// they are left); an editor that keeps its own record of the settings builds
// on the frame alone and wires its own commands to the buttons.
#include <QDialog>

#include <array>
#include <string>
#include <vector>

#include "families/common/editor/EditorPageRows.h"
#include "families/common/window/StatusPanel.h"
#include "logs/ReportMessages.h"
#include "platform/ReportControl.h"
#include "registry/DeviceWindow.h"

class QBoxLayout;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

class SettingsEditorFrame : public QDialog, public SettingsWindow {
    Q_OBJECT
public:
    // family: the Name of the family's descriptor; the editor registers with the
    // device and, with requestOnOpen, asks the instrument for its data (a family
    // that decides itself whether a fresh read is due passes false).
    SettingsEditorFrame(int deviceNo, const std::string& family, int helpContext, QWidget* parent = nullptr,
                        bool requestOnOpen = true);
    ~SettingsEditorFrame() override;

    // SettingsWindow
    QWidget* Widget() override { return this; }
    void SetStatus(const std::string& caption, int foreColour = -1) override;
    void EnableSet(bool enabled) override;

    // Tab order of the shown page: the tab strip, then the buttons.
    virtual void AdjustTabIndex();

    // Every caption noted where its control was made (the pages' frames and
    // rows, the tabs, the command buttons) given its language text: when the
    // editor loads its texts, and again whenever they load anew. A caption
    // whose text the language lacks (an empty text) keeps its design caption.
    void LoadCaptions();
    // The command buttons' language texts, "&Set", "&Request", "&Print",
    // "&Cancel", "&Help", "R&efresh", "&Save", as most editors caption them.
    static constexpr std::array<int, 7> CommandTexts{1511, 1512, 1514, 1515, 1516, 1510, 1513};

    // Print: the family fills the report (FillSettingsReport), the preview
    // opens as a window of this dialog.
    virtual void CmdPrint();
    void CmdHelp();

    QTabWidget* SSTabDevice = nullptr;
    // Button 2 prints, 3 cancels, 4 helps; the others are the editor's.
    std::array<QPushButton*, 7> CmdInstrumentID{};
    StatusPanel* StatusBarSSPanel = nullptr;
    // The report engine that shows the printed settings report; its preview
    // window belongs to this dialog.
    Platform::ReportControl SettingCrystalReport;
    const int HelpContextID;

protected:
    // The dialog's column with the tab widget of the pages (SSTabDevice) at its
    // top; the editor adds its pages to the tab widget and its commands below.
    QVBoxLayout* BeginPages();
    // A page added to the tab widget, its title language text `titleText` (0,
    // or a text the language lacks: it keeps `title`).
    void AddPage(QWidget* page, int titleText, const QString& title = {});
    // The command buttons with their captions and the status line at the foot of
    // the dialog: Print, Cancel and Help answered here, the other buttons wired
    // by the editor. Each button's caption is language text `texts[i]` (0, or a
    // text the language lacks: it keeps `captions[i]`).
    void AddCommands(QBoxLayout* layout, const std::array<const char*, 7>& captions,
                     const std::array<int, 7>& texts = {});
    // Ends the opening: the status line, the place on the screen, and offline
    // the commands that talk to the instrument disabled.
    void FinishOpening();
    // The buttons in the Tab order, after the page's fields.
    std::vector<QWidget*> ButtonsInTabOrder() const;

    // The texts of the messages when the report cannot be printed.
    Reports::ReportMessageTexts ReportTexts{};
    // The captions noted as the editor's controls are made.
    EditorPages::Captions captions_;

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Unregister();

    std::string family_;
    bool registered_ = false;
    // A message box took the activation: its closing gives it back to the field
    // the operator was in, not to the tab strip.
    bool boxTookActivation_ = false;
};

// Shows a family's settings editor modally with the caption ending in
// captionSuffix (the opener of a family's descriptor).
template <class Editor>
void ShowSettingsEditor(int16_t device, const std::string& captionSuffix) {
    Editor editor(device);
    editor.setWindowTitle(editor.windowTitle() + QString::fromStdString(captionSuffix));
    editor.exec();
}
