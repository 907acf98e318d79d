#pragma once
// Puts the program-wide values of the application services back to their
// state at program start, so each test begins alike.
#include "services/Globals.h"
#include "services/LanguageTexts.h"

inline void ResetServiceGlobals() {
    LocaleDecimal = ".";
    LocaleTimeSep = ":";
    CurrentLanguage = {0, 0};
    ModemLogOn = 0;
    ModemInfoOn = 0;
    HelpFilePath.clear();
    SavedPrinterName.clear();
    LanguageTexts.Clear();
    LanguageList = {};
    LanguageFile.clear();
    LanguageSection.clear();
}
