/*
 * Keeps the interface texts in one table and settles which language file feeds it.
 * LoadLanguageList has to run first with CurrentLanguage set: it fills LanguageList and picks
 * LanguageFile and LanguageSection, which ReadLanguageText reads through and LoadLanguageTexts
 * copies into LanguageTexts. The menu functions work from the same LanguageList and
 * CurrentLanguage. The table can still be empty while the file is being chosen, so the messages
 * here carry fixed English wording instead of text numbers.
 */
#include "services/LanguageTexts.h"

#include <exception>
#include <system_error>

#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/StateRegistry.h"
#include "services/Globals.h"
#include "services/IniFiles.h"
#include "services/Messages.h"
#include "services/NumberText.h"

namespace {

const char* const kLanguageIni = "Language.ini";

std::string LanguageIniPath() { return Platform::ProgramFile(kLanguageIni); }

void ShowLanguageIniMissing() {
    Platform::MsgBox("The file " + LanguageIniPath() + " cannot be found !\rPlease reinstall the application !",
                     MessageStyle::Critical);
}

}  // namespace

const std::string& LanguageTextTable::operator()(int n) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const std::string empty;
    // Count itself is a valid index, since the array has Count + 1 elements: 8000 reads the last
    // text, while -1 and 8001 read the empty one.
    if (n < 0 || n > Count) return empty;
    return texts_[static_cast<size_t>(n)];
}

void LanguageTextTable::Clear() {
    for (auto& t : texts_) t.clear();
}

LanguageTextTable LanguageTexts;
std::array<LanguageEntry, LanguageSlots> LanguageList;
std::string LanguageFile;
std::string LanguageSection;

namespace {

void ResetLanguageTexts() {
    LanguageTexts.Clear();
    LanguageList = {};
    LanguageFile.clear();
    LanguageSection.clear();
}

}  // namespace

KV_REGISTER_STATE_RESET(ResetLanguageTexts);

namespace Global {

int CheckLanguageIniExists() {
    if (IsOrdinaryFile(LanguageIniPath())) return -1;
    ShowLanguageIniMissing();
    return 0;
}

int IsValidLanguageFile(const std::string& path) {
    // The comparison is on the number, not the characters: "77", "77.0" and "77 abc" pass, "77.5"
    // and "770" do not.
    return NumberText::LeadingNumber(ReadIniString(path, "Control", "Value")) == 77 ? -1 : 0;
}

int16_t FindEnglishLanguage() {
    for (int i = 0; i < LanguageSlots; ++i)
        if (LanguageList[static_cast<size_t>(i)].Name == "English") return static_cast<int16_t>(i);
    // One past the last slot, so a caller must test the result before using it as an index.
    return LanguageSlots;
}

std::string ReadLanguageText(int16_t n) {
    try {
        return ReadIniString(LanguageFile, LanguageSection, std::to_string(n));
    } catch (const std::system_error& e) {
        // Told to the operator with its number; the text reads empty.
        Platform::MsgBox(std::to_string(e.code().value()) + "   KV41700 - " + e.what(), MessageStyle::Plain);
    } catch (const std::exception& e) {
        // Told to the operator; the text reads empty.
        Platform::MsgBox("0   KV41700 - " + std::string(e.what()), MessageStyle::Plain);
    }
    return {};
}

void LoadLanguageTexts() {
    // Starts at 1, which leaves text 0 empty for message boxes without a title of their own. A
    // read that throws is told inside ReadLanguageText and the loop goes on with the next number.
    for (int n = 1; n <= LanguageTextTable::Count; ++n) LanguageTexts[n] = ReadLanguageText(static_cast<int16_t>(n));
}

}  // namespace Global

namespace Menu {

bool LoadLanguageList() {
    const std::string ini = LanguageIniPath();
    if (!Global::IsOrdinaryFile(ini)) {
        ShowLanguageIniMissing();
        return false;
    }
    // The slot number is the key in all three sections, so slot 3 is described by key "3" of
    // [Languages], [Items] and [FileName].
    for (int i = 0; i < LanguageSlots; ++i) {
        const std::string key = std::to_string(i);
        auto& e = LanguageList[static_cast<size_t>(i)];
        e.Name = Global::ReadIniString(ini, "Languages", key);
        e.Section = Global::ReadIniString(ini, "Items", key);
        e.FilePath = Platform::ProgramFolder() + Global::ReadIniString(ini, "FileName", key);
    }

    const std::string english = Platform::ProgramFile(EnglishLanguageFileName);
    int slot = CurrentLanguage[0];
    if (slot < 0 || slot >= LanguageSlots) {
        // An index without a slot (21 is what the English fallback stores when no
        // slot is named "English") is taken as the English slot.
        slot = Global::FindEnglishLanguage();
        CurrentLanguage[0] = CurrentLanguage[1] = static_cast<int16_t>(slot);
    }
    // The slot can still be 21 here, when the search for "English" found none; indexing the list
    // with it would run past its end.
    if (slot < LanguageSlots) {
        LanguageFile = LanguageList[static_cast<size_t>(slot)].FilePath;
        LanguageSection = LanguageList[static_cast<size_t>(slot)].Section;
    } else {
        LanguageFile = english;
        LanguageSection = EnglishLanguageSection;
    }
    if (Global::IsValidLanguageFile(LanguageFile)) return true;

    // Reached with the chosen file refused. If that file was the English one already, this test
    // fails as well and the critical message below ends the start-up.
    if (Global::IsValidLanguageFile(english)) {
        Platform::MsgBox("The .ini file is missing or corrupted !\rWill be used the default english language !",
                         MessageStyle::Critical, "Multi-language support error");
        LanguageFile = english;
        LanguageSection = EnglishLanguageSection;
        // This may store 21, which the next load treats as an index without a slot and for which
        // no menu item gets a check mark.
        CurrentLanguage[0] = CurrentLanguage[1] = Global::FindEnglishLanguage();
        return true;
    }
    Platform::MsgBox("Critical error on language .ini files !\rPlease reinstall the application !",
                     MessageStyle::Critical, "Multi-language support error");
    return false;
}

void ShowLanguageMenuItems(LanguageMenu& menu) {
    const std::string ini = LanguageIniPath();
    for (int i = 0; i < LanguageMenuItems; ++i) {
        const auto& e = LanguageList[static_cast<size_t>(i)];
        // A [CrtLang] value that is 0 or does not begin with a number hides the item. Only
        // languages that pass here have their file opened by the validity test in the next step.
        bool offered = !e.Name.empty() && NumberText::LeadingNumber(Global::ReadIniString(ini, "CrtLang", e.Name)) != 0;
        menu.SetLanguageItemVisible(i, offered && Global::IsValidLanguageFile(e.FilePath));
    }
    CheckCurrentLanguageItem(menu);
}

void CheckCurrentLanguageItem(LanguageMenu& menu) {
    // All marks are cleared first so that a previous language does not stay checked. Slot 20 has
    // no menu item, so with it in use nothing is marked.
    for (int i = 0; i < LanguageMenuItems; ++i) menu.SetLanguageItemChecked(i, false);
    if (CurrentLanguage[0] >= 0 && CurrentLanguage[0] < LanguageMenuItems) menu.SetLanguageItemChecked(CurrentLanguage[0], true);
}

}  // namespace Menu
