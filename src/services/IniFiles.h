#pragma once
// Reading and writing ini files (the product ini, Language.ini and the
// language files, the provisioning file, the modem report), the regional
// separators and the start-up keys of the product ini.
#include <string>

namespace Global {

// A key of a section of an ini file: at most 254 characters, trailing blanks
// removed; empty when the file, the section or the key is missing.
std::string ReadIniString(const std::string& file, const std::string& section, const std::string& key);

// The text before its first NUL character (the whole text when it has none).
std::string CutAtNul(const std::string& text);

// Sets LocaleDecimal and LocaleTimeSep from the user's regional settings.
void ReadRegionalSettings();

// Reads [General] Dictionary, [Modem] ModemLog and [Modem] ModemInfo of the
// product ini into CurrentLanguage, ModemLogOn and ModemInfoOn. The first key
// that cannot be converted ends the reading; later values keep what they held.
void ReadProductIniSettings();

// The text with its first "," or "." that is not the regional decimal mark
// replaced by the regional mark. Changes the given text and returns it.
std::string ToLocaleDecimal(std::string& text);
std::string ToLocaleDecimal(const std::string& text);

// The text with its first regional decimal mark replaced by ".". Changes the
// given text and returns it.
std::string ToDotDecimal(std::string& text);
std::string ToDotDecimal(const std::string& text);

}  // namespace Global

namespace Black {

// A key of a section of an ini file: at most 254 characters, exactly as the
// file holds it (no trimming); empty when the file, section or key is missing.
std::string GetIniValue(const std::string& section, const std::string& key, const std::string& file);

// Writes a key; when the write fails the operator is told "Error writing parameter".
void WriteIniValue(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& file);

// The system's settings folder, with a trailing separator, or an empty text
// after a warning when it cannot be found. On this platform it is the system
// configuration folder (/etc/); no win.ini is read from it.
std::string GetWindowsFolder();

// The steps after the platform answered: length is what the platform reported
// (0 on failure, more than the buffer when the buffer was too small).
std::string WindowsFolderFromAnswer(const std::string& buffer, int length);

}  // namespace Black
