/*
 * Holds helpers for dates, ranges, files, printers and ports that are mostly independent of one
 * another. The exception is the printer pair: ChoosePrinter stores the current printer in
 * SavedPrinterName, and RestorePrinter, called afterwards, selects it again and clears the name.
 */
#include "services/Utilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <exception>

#include "platform/CommonDialog.h"
#include "services/Globals.h"
#include "platform/Trace.h"

namespace Global {

int16_t IsLeapYear(int16_t year) { return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0; }

int16_t IsLeapFebruary(int16_t year, int16_t month) { return month == 2 ? IsLeapYear(year) : 0; }

// Counts days from 1900 and ignores the time of day, except in the test for midnight of 30
// December 1899. For 15 January 2024: 124 * 365 = 45260, plus 15 + 1, plus 30 leap days, gives
// 45306.
double DateToDayNumber(const Platform::LocalDateTime& d) {
    if (d.year == 1899 && d.month == 12 && d.day == 30 && d.hour == 0 && d.minute == 0 && d.second == 0 &&
        d.millisecond == 0)
        return 1;
    int leap = 0;
    for (int y = 1900; y <= d.year; ++y) leap += IsLeapYear(static_cast<int16_t>(y));
    // The loop counted the date's own year, but in January and February its leap day has not yet
    // been passed.
    if (IsLeapYear(static_cast<int16_t>(d.year)) == 1 && (d.month == 1 || d.month == 2)) leap -= 1;
    int start = 1;
    for (int m = 1; m <= d.month - 1 && m < static_cast<int>(DaysInMonth.size()); ++m) start += DaysInMonth[static_cast<size_t>(m)];
    return static_cast<double>((d.year - 1900) * 365 + (d.day + start) + leap);
}

bool IsOutOfRange(NumericValue value, NumericValue minimum, NumericValue maximum) {
    // Written as a negated inside test so that a NaN, which fails every comparison, counts as out
    // of range.
    return !(minimum.Value() <= value.Value() && value.Value() <= maximum.Value());
}

bool FileExists(std::string path) {
    // One trailing separator is dropped; "/" alone becomes empty and gives false.
    if (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    if (path.empty()) return false;
    // The file must be readable by the program to count as existing. O_NONBLOCK keeps the open
    // from hanging on a pipe that has no writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return ok;
}

bool ChoosePrinter() {
    try {
        // Cleared first, so that a failure below leaves no older name for RestorePrinter to
        // select.
        SavedPrinterName.clear();
        auto& dialogs = Platform::CommonDialogs();
        SavedPrinterName = dialogs.CurrentPrinter().name;
        return dialogs.PrintSetup();
    } catch (const std::exception&) {
        Trace::GaveUp("the print set-up");
        return false;  // as if the operator cancelled: nothing is printed
    }
}

void RestorePrinter() {
    auto& dialogs = Platform::CommonDialogs();
    // Only a printer still in the list is selected; if the saved one has gone, the current choice
    // stays.
    for (const auto& name : dialogs.Printers()) {
        if (name == SavedPrinterName) {
            dialogs.SetCurrentPrinter(name);
            break;
        }
    }
    SavedPrinterName.clear();
}

double CelsiusToFahrenheit(NumericValue celsius) { return (9.0 / 5.0) * celsius.Value() + 32; }

}  // namespace Global

namespace Black {

bool IsPortAvailable(PortSwitch& port) {
    try {
        // ClosePort is tried only after a successful open, and both must succeed for the port to
        // count as free.
        return port.OpenPort() && port.ClosePort();
    } catch (...) {
        Trace::GaveUp("trying whether a port is free");
        return false;  // a port that fails to open or close is not free
    }
}

}  // namespace Black
