#pragma once
// The user interface's texts by number (1..8000) in the language in use, the
// list of languages of Language.ini and the choice of the language file at
// start-up, with its fallback to the English file.
#include <array>
#include <cstdint>
#include <string>

// Texts 0..8000 of the language in use; text 0 stays empty. Read with
// LanguageTexts(n); a number outside 0..8000 reads as an empty text.
class LanguageTextTable {
public:
    static constexpr int Count = 8000;
    const std::string& operator()(int n) const;
    std::string& operator[](int n) { return texts_.at(static_cast<size_t>(n)); }
    void Clear();

private:
    std::array<std::string, Count + 1> texts_;
};
extern LanguageTextTable LanguageTexts;

// One slot of Language.ini.
struct LanguageEntry {
    std::string Name;      // display name ([Languages]); also the menu caption and the [CrtLang] key
    std::string Section;   // text section inside the language file ([Items])
    std::string FilePath;  // program folder followed by [FileName]
};

constexpr int LanguageSlots = 21;     // slots 0..20
constexpr int LanguageMenuItems = 20; // slots 0..19 have a menu item
extern std::array<LanguageEntry, LanguageSlots> LanguageList;

// The language file and its text section in use.
extern std::string LanguageFile;
extern std::string LanguageSection;

// The fixed name and section of the English language file.
inline constexpr const char* EnglishLanguageFileName = "41700en.ini";
inline constexpr const char* EnglishLanguageSection = "Engl";

// What the language start-up needs of the main window's language menu.
class LanguageMenu {
public:
    virtual ~LanguageMenu() = default;
    virtual void SetLanguageItemVisible(int index, bool visible) = 0;
    virtual void SetLanguageItemChecked(int index, bool checked) = 0;
};

namespace Global {

// -1 when Language.ini is in the program folder; 0 after telling the operator it is missing.
int CheckLanguageIniExists();

// -1 when the file's [Control] Value starts with the number 77 exactly, else 0.
int IsValidLanguageFile(const std::string& path);

// The first slot 0..20 named exactly "English"; 21 when there is none.
int16_t FindEnglishLanguage();

// Text n straight from the language file in use.
std::string ReadLanguageText(int16_t n);

// Fills LanguageTexts 1..8000 from the language file in use.
void LoadLanguageTexts();

}  // namespace Global

namespace Menu {

// Fills LanguageList, LanguageFile and LanguageSection for the language in
// CurrentLanguage, falling back to the English file with a message when the
// chosen file is not a valid language file. Returns false when the program
// must end (Language.ini missing, or neither file valid; the operator has
// been told).
bool LoadLanguageList();

// Shows the menu items of the languages offered in [CrtLang] whose files are
// valid, hides the others, then marks the language in use.
void ShowLanguageMenuItems(LanguageMenu& menu);

// Puts the check mark on the item of the language in use alone.
void CheckCurrentLanguageItem(LanguageMenu& menu);

}  // namespace Menu
