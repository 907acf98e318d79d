#pragma once
// Conversions of answer texts shared by the device windows.
#include <string>

namespace Global {

// Upper-cases the caller's text and returns the sum of (place of each character in
// "0123456789ABCDEF", -1 for any other character) x 16^k, k = 0 at the last one.
double HexToNumber(std::string& text);
// 0..255 from exactly two hex digits, either case; 0 for anything else.
int HexByteToInt(const std::string& text);
// 0..65535 from four hex digits, high byte first; 999999 when the text is not four
// hex digits.
long HexWordToInt(const std::string& text);
// Four hex digits, low byte first; values above 32768 taken less 65536;
// 999999 when the length is not 4 or the text is "0080".
long HexWordLeToInt(const std::string& text);
// Binary digits, most significant first, no leading zeros; "0" for n <= 0.
std::string ToBinaryText(long n);
// Field n (from 0) of a text whose fields are separated by character 0.
std::string GetNulSeparatedField(const std::string& text, int n);

}  // namespace Global

namespace CelvoxPI {
// The IEEE-754 single whose four bytes are the first four characters, the first
// most significant; 0 when the text is shorter.
float BytesToSingle(const std::string& text);
}
