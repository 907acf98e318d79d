/*
 * Reads ini keys through the platform's profile functions, turns some of them into program
 * settings, and converts numbers between the regional decimal mark and the point.
 * ReadRegionalSettings must run before the conversions, which look at LocaleDecimal on every call
 * and would otherwise work with its start value. The two ini readers differ on purpose of use:
 * ReadIniString trims trailing blanks, while GetIniValue hands back the text as copied.
 */
#include "services/IniFiles.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>

#include <cmath>
#include <optional>

#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "services/Globals.h"
#include "services/NumberText.h"

namespace {

constexpr int kIniBufferSize = 255;
constexpr int kFolderBufferSize = 145;

// Length in characters of a UTF-8 text.
size_t CharCount(const std::string& s) {
    // UTF-8 continuation bytes have the bit form 10xxxxxx; counting all other bytes counts
    // characters, so a two-byte mark counts as one.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first UTF-8 character of a text.
std::string FirstChar(const std::string& s) {
    if (s.empty()) return {};
    size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return s.substr(0, n);
}

// The regional separators of the user's locale (LC_NUMERIC and LC_TIME as the
// environment sets them), without changing the program's own C locale.
struct Separators {
    std::string decimal;
    std::string time;
};

Separators LocaleSeparators() {
    // These defaults stay in force when a locale cannot be loaded or its time format yields no
    // separator.
    Separators sep{".", ":"};
    locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (numeric) {
        const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
        // FirstChar copies the mark, which is needed because the radix string belongs to the
        // locale object freed next.
        sep.decimal = radix ? FirstChar(radix) : std::string();
        freelocale(numeric);
    }
    locale_t time = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (time) {
        const std::string fmt = nl_langinfo_l(T_FMT, time) ? nl_langinfo_l(T_FMT, time) : "";
        // The separator is what stands between the hour and the minute field.
        auto h = fmt.find("%H");
        // The 12-hour and blank-padded hour fields are tried only when the earlier ones are
        // absent. A format such as "%T" has none of them and keeps the colon.
        if (h == std::string::npos) h = fmt.find("%I");
        if (h == std::string::npos) h = fmt.find("%l");
        if (h == std::string::npos) h = fmt.find("%k");
        if (h != std::string::npos) {
            auto m = fmt.find("%M", h + 2);
            // In "%H:%M:%S" the hour is at 0 and the minute at 3, so the one character from
            // position 2 is taken. Adjoining fields leave nothing between them and keep the
            // default.
            if (m != std::string::npos && m > h + 2) sep.time = FirstChar(fmt.substr(h + 2, m - h - 2));
        }
        freelocale(time);
    }
    return sep;
}

}  // namespace

namespace Global {

std::string CutAtNul(const std::string& text) {
    auto nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}

std::string ReadIniString(const std::string& file, const std::string& section, const std::string& key) {
    std::string buffer(kIniBufferSize, ' ');
    int count = Platform::ReadProfileString(file, section, key, "", buffer, kIniBufferSize);
    if (count <= 0) return {};
    // Cutting at the NUL comes first, so that blanks standing before it are at the end and get
    // trimmed.
    buffer = CutAtNul(buffer);
    auto end = buffer.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : buffer.substr(0, end + 1);
}

void ReadRegionalSettings() {
    // There is no win.ini here: its [intl] sDecimal and sTime stand for the
    // user's regional settings, which come from the locale.
    Separators sep = LocaleSeparators();
    LocaleDecimal = sep.decimal;
    LocaleTimeSep = sep.time;
}

void ReadProductIniSettings() {
    const std::string ini = ProgramIniPath();
    // [General] Dictionary: the leading number, to the nearest whole (halves to even).
    double dictionary = std::nearbyint(NumberText::LeadingNumber(ReadIniString(ini, "General", "Dictionary")));
    // An out-of-range number also ends the reading of the modem keys. The test must precede the
    // cast, because converting such a double to int16_t is undefined.
    if (dictionary < -32768 || dictionary > 32767) return;
    CurrentLanguage[0] = CurrentLanguage[1] = static_cast<int16_t>(dictionary);

    auto modemLog = NumberText::ToNumber(ReadIniString(ini, "Modem", "ModemLog"));
    if (!modemLog) return;
    // Only the number 1 switches this on, stored as -1; 2 or -1 in the file means off.
    ModemLogOn = *modemLog == 1 ? -1 : 0;

    auto modemInfo = NumberText::ToNumber(ReadIniString(ini, "Modem", "ModemInfo"));
    if (!modemInfo) return;
    ModemInfoOn = *modemInfo == 1 ? -1 : 0;
}

// With "," as the regional mark, "1.5" becomes "1,5". A mark that is already regional is stepped
// over and does not end the scan, so a "." after it is still replaced.
std::string ToLocaleDecimal(std::string& text) {
    if (LocaleDecimal.empty()) return text;
    const bool single = CharCount(LocaleDecimal) == 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (single && text.compare(i, LocaleDecimal.size(), LocaleDecimal) == 0) {
            // Moves to the last byte of the mark; the loop's own increment then steps past it.
            i += LocaleDecimal.size() - 1;
            continue;
        }
        if (text[i] == ',' || text[i] == '.') {
            text.replace(i, 1, FirstChar(LocaleDecimal));
            break;
        }
    }
    return text;
}

std::string ToLocaleDecimal(const std::string& text) {
    std::string copy = text;
    // The copy is not const, so this picks the overload that changes its argument; a const copy
    // would make the function call itself forever.
    return ToLocaleDecimal(copy);
}

std::string ToDotDecimal(std::string& text) {
    // An empty mark must stop here, since find would match it at position 0 and a point would be
    // inserted before the text.
    if (CharCount(LocaleDecimal) != 1) return text;
    auto at = text.find(LocaleDecimal);
    if (at != std::string::npos) text.replace(at, LocaleDecimal.size(), ".");
    return text;
}

std::string ToDotDecimal(const std::string& text) {
    std::string copy = text;
    return ToDotDecimal(copy);
}

}  // namespace Global

namespace Black {

std::string GetIniValue(const std::string& section, const std::string& key, const std::string& file) {
    std::string buffer(kIniBufferSize, '\0');
    int count = Platform::ReadProfileString(file, section, key, "", buffer, kIniBufferSize);
    if (count == 0) return {};
    return buffer;  // the platform gives back exactly the characters it copied
}

void WriteIniValue(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& file) {
    if (!Platform::WriteProfileString(file, section, key, value))
        Platform::MsgBox("Error writing parameter", Platform::MbOkOnly);
}

std::string WindowsFolderFromAnswer(const std::string& buffer, int length) {
    if (length == 0) {
        Platform::MsgBox("Windows directory not found", Platform::MbExclamation);
        return {};
    }
    // A length of exactly 145 is still accepted; 146 is refused.
    if (length > kFolderBufferSize) {
        Platform::MsgBox("Buffer is too small", Platform::MbExclamation);
        return {};
    }
    std::string folder = buffer.substr(0, static_cast<size_t>(length));
    auto b = folder.find_first_not_of(' ');
    auto e = folder.find_last_not_of(' ');
    folder = b == std::string::npos ? std::string() : folder.substr(b, e - b + 1);
    // "/etc" becomes "/etc/", a folder already ending in "/" is kept, and an all-blank answer
    // becomes "/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string GetWindowsFolder() {
    const std::string folder = "/etc";
    struct stat st {};
    bool present = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    // Builds the blank-padded buffer and length that WindowsFolderFromAnswer expects; length 0 for
    // a missing folder leads to its not-found warning.
    std::string buffer(kFolderBufferSize, ' ');
    buffer.replace(0, folder.size(), folder);
    return WindowsFolderFromAnswer(buffer, present ? static_cast<int>(folder.size()) : 0);
}

}  // namespace Black
