#pragma once
// The main window: an MDI frame whose load is the program's start-up, whose
// timers drive all communication, and whose close is the orderly shut-down.
#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/PassTest.h"
#include "registry/DeviceWindowFactory.h"  // AppClosing
#include "services/LanguageTexts.h"

class GuardedTimer;
class LinkNotifier;
class QAction;
class QMdiArea;
class QMenu;

class MDIDevFrame : public QMainWindow, public LanguageMenu {
    Q_OBJECT
public:
    static constexpr const char* Caption = " KV 41700 - 8.2.1";
    static constexpr int LanguageItems = LanguageMenuItems;

    // Captions of the main window's menus (language texts); the other items' texts
    // are listed in MenuCaptionTexts().
    static constexpr int TextConfigurationMenu = 7990;
    static constexpr int TextLanguageMenu = 7991;
    static constexpr int TextHelpMenu = 7992;
    static constexpr int TextContentsItem = 7993;

    // Language texts of the main window's own captions and messages.
    enum Texts : int {
        TxtOffline = 635,          // caption suffix while Work Online is off
        TxtIniWriteFailed = 901,
        TxtRestartPrompt1 = 920,
        TxtRestartPrompt2 = 921,
        TxtRestartTitle = 922,
        TxtCloseDevicesOpen = 7437, // devices are connected: disconnect them and close?
        TxtCloseDevicesTitle = 7438,
        TxtTcpClosed = 5335,
        TxtTcpClosedTitle = 5336,
        TxtAboutCaption = 7435,
        TxtAboutVersion = 7436,
    };

    explicit MDIDevFrame(QWidget* parent = nullptr);
    ~MDIDevFrame() override;

    // The main window of the running program (null before it is made).
    static MDIDevFrame* Instance();

    // Start-up. False: the program ends without showing the window (the operator
    // has been told where there is something to tell).
    bool MDIForm_Load(const std::vector<std::string>& args = {});
    // The program password: set at the first run, asked otherwise unless remembered.
    bool AuthenticationCheck();

    // Shut-down: the questions before closing (false keeps the window open),
    // then the orderly exit.
    bool QueryUnload();
    void CloseApplication();
    void SaveToIniFile();
    bool Closed() const { return closed_; }

    // Commands.
    void ssLangMenu_Click(int index);
    void smnuWorkOnline_Click();
    void smnuContents_Click();
    void smnuAbout_Click();
    void smnuProgramPassword_Click();

    // Events of the serial port and the TCP client, forwarded by their owners.
    void WS_Close();
    void WS_Error(int number, const std::string& description);

    // The caption, with " " and text 635 while Work Online is off.
    void UpdateCaption();
    // Size in twips, read by windows that centre themselves on the main window.
    int Height() const;
    int Width() const;

    // A menu item's command; items of other parts of the program get theirs
    // from there. An item without a command is disabled.
    void SetCommand(const std::string& item, std::function<void()> command);
    QAction* MenuItem(const std::string& name) const;

    // Menu captions from the language texts; language item i takes the name of slot i.
    void LoadMenuCaptions();

    QMdiArea* MdiArea() const { return mdiArea; }
    QAction* ssLangMenu(int index) const { return ssLangMenu_.at(static_cast<size_t>(index)); }
    QMenu* LanguageMenuWidget() const { return mnuLanguage; }
    void SetLanguageItemVisible(int index, bool visible) override;
    void SetLanguageItemChecked(int index, bool checked) override;

    QMdiArea* mdiArea;
    QMenu* mnuFile;
    QMenu* mnuNetwork;
    QMenu* mnuDevice;
    QMenu* mnuConfiguration;
    QMenu* mnuLanguage;
    QMenu* mnuWindow;
    QMenu* mnuHelp;

    GuardedTimer* SerialManagerTimer;
    LinkNotifier* linkNotifier;
    GuardedTimer* MeasQueryTimer;
    GuardedTimer* tmrMeasQuery;
    int tmrMeasQueryTicks = 0;

    int HelpContextID = 0;

    // How the start-up's password dialogs are run (tests drive the dialogs
    // through these): the question, and the choice at the first run (true: chosen).
    std::function<PassTest::Outcome()> RunPassTest;
    std::function<bool()> RunFirstRunPassword;

    // The item names and language text numbers of the menu captions.
    static const std::vector<std::pair<std::string, int>>& MenuCaptionTexts();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The first show after the start-up selects the site of a one-location network.
    void showEvent(QShowEvent* event) override;

private:
    void BuildMenus();
    QAction* AddItem(QMenu* menu, const std::string& name);
    void MeasQueryTimer_Timer();
    void tmrMeasQuery_Timer();

    std::array<QAction*, LanguageItems> ssLangMenu_{};
    std::map<std::string, QAction*> items_;
    std::map<std::string, std::function<void()>> commands_;
    bool closed_ = false;
    bool startLocationPending_ = false;
};

namespace Menu {

// Captions of the main window's menus from language texts (MDIDevFrame::LoadMenuCaptions);
// sets ResStringBase to 0.
void LoadMenuCaptions(MDIDevFrame& frame);
// GprsCall := "1" when [Internet] GPRSCall of the product ini reads "1", else "0".
void LoadGprsCallSetting();

}  // namespace Menu
