#pragma once
// The main window: an MDI frame holding the device windows and the network
// window, with the program's menus. Its load is the program's start-up.
#include <QMainWindow>

#include <array>
#include <cstdint>

#include "services/LanguageTexts.h"

class QAction;
class QMdiArea;
class QMenu;

// -1 while the program is closing.
inline int16_t AppClosing = 0;

class MDIDevFrame : public QMainWindow, public LanguageMenu {
    Q_OBJECT

public:
    static constexpr const char* Caption = " KV 41700 - 8.2.1";

    // Captions of the main window's menus (language texts).
    static constexpr int TextConfigurationMenu = 7990;
    static constexpr int TextLanguageMenu = 7991;
    static constexpr int TextHelpMenu = 7992;
    static constexpr int TextContentsItem = 7993;

    explicit MDIDevFrame(QWidget* parent = nullptr);

    // The start-up: regional settings, language, database check, help file,
    // menu captions. False when the program must end (the operator has been told).
    bool MDIForm_Load();

    // Menu captions from the language texts; language item i takes the name of slot i.
    void LoadMenuCaptions();

    // A language chosen in the language menu: after the operator agrees, the
    // choice is saved and a new copy of the program starts in that language.
    void ssLangMenu_Click(int index);

    // Help, Contents: the help file from its start.
    void smnuContents_Click();

    // Saves the chosen language as [General] Dictionary of the product ini.
    void SaveToIniFile();

    // The orderly exit.
    void CloseApplication();

    QMdiArea* MdiArea() const { return mdiArea_; }
    QAction* ssLangMenu(int index) const { return ssLangMenu_.at(static_cast<size_t>(index)); }
    QMenu* LanguageMenuWidget() const { return languageMenu_; }

    int16_t HelpContextID = 3;

    void SetLanguageItemVisible(int index, bool visible) override;
    void SetLanguageItemChecked(int index, bool checked) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMdiArea* mdiArea_ = nullptr;
    QMenu* configurationMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* smnuContents_ = nullptr;
    std::array<QAction*, LanguageMenuItems> ssLangMenu_{};
    bool closing_ = false;
};
