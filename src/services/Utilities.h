#pragma once
// Small procedures shared by many windows: leap years and day numbers, a range
// test, a file test, the printer choice and its restore, the day's service
// code, temperature conversion and the serial-port probe.
#include <concepts>
#include <cstdint>
#include <string>

#include "platform/Clock.h"

namespace Global {

// A number of any arithmetic type.
class NumericValue {
public:
    template <typename T>
        requires(std::is_arithmetic_v<T> && !std::same_as<T, bool>)
    NumericValue(T v) : value_(static_cast<double>(v)) {}
    double Value() const { return value_; }

private:
    double value_ = 0;
};

// 1 for a leap year of the Gregorian calendar, else 0.
int16_t IsLeapYear(int16_t year);

// 1 when the month is 2 and the year is a leap year, else 0.
int16_t IsLeapFebruary(int16_t year, int16_t month);

// The day number of a date (its time of day plays no part): days since
// 30 December 1899 for dates from 1900 on; the empty date (30 December 1899,
// midnight) gives 1.
double DateToDayNumber(const Platform::LocalDateTime& date);

// True when value lies outside minimum..maximum (both bounds inclusive).
bool IsOutOfRange(NumericValue value, NumericValue minimum, NumericValue maximum);

// True when the file can be opened for reading; a folder or an empty path is
// false. One trailing path separator is ignored.
bool FileExists(std::string path);

// Remembers the program's printer and shows the print set-up; true when the
// operator confirmed it (the chosen printer is then the program's printer).
bool ChoosePrinter();

// Makes the printer remembered by ChoosePrinter the program's printer again.
void RestorePrinter();

// Degrees Celsius to degrees Fahrenheit.
double CelsiusToFahrenheit(NumericValue celsius);

}  // namespace Global

namespace Black {

// What the port probe needs of a serial port: open it with the port number and
// settings given beforehand, and close it. Either may throw or return false.
class PortSwitch {
public:
    virtual ~PortSwitch() = default;
    virtual bool OpenPort() = 0;
    virtual bool ClosePort() = 0;
};

// True when the port opened and closed again; failures are not reported.
bool IsPortAvailable(PortSwitch& port);

}  // namespace Black
