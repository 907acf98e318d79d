#pragma once
// Program-wide values of the application services. They are set at start-up
// (regional settings, product ini, language, help file) and read everywhere.
#include <array>
#include <cstdint>
#include <string>

// The regional decimal separator and time separator (one character each, or empty).
extern std::string LocaleDecimal;
extern std::string LocaleTimeSep;

// Entry 0: slot of the language in use; entry 1: slot chosen by the operator,
// saved as [General] Dictionary when the program ends.
extern std::array<int16_t, 2> CurrentLanguage;

// Modem trace files and the modem's identity query while dialling (-1 on, 0 off).
extern int16_t ModemLogOn;
extern int16_t ModemInfoOn;

// The help file: the program folder followed by language text 970; empty when
// that text does not name a file inside the program folder.
extern std::string HelpFilePath;

// Month lengths by month number 1..12 (February always 28), entry 13 is 0.
inline constexpr std::array<int16_t, 14> DaysInMonth{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0};

// The program's printer before the last printer choice, for Global::RestorePrinter.
extern std::string SavedPrinterName;

// The product ini file in the program folder.
std::string ProgramIniPath();
