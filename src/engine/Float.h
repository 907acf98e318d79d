#pragma once
// Hexadecimal conversions of the Modbus ASCII link (the module the rest of the
// program knows as float; that word is taken by the language, hence Float).
#include <string>

namespace Float {

// Two upper-case hex digits: the two's complement of the 8-bit sum of the bytes
// that the hex text spells (the Modbus ASCII LRC).
std::string ComputeLrc(const std::string& hexText);
// 0..255 as two upper-case hex digits.
std::string ByteToHex(int value);
// A 16-bit value (a negative one taken + 65536) as four hex digits, high byte first.
std::string WordToHex(int value);
// A 32-bit value as eight hex digits, most significant byte first.
std::string LongToHex(long long value);
// The hex digits of every byte of text, two upper-case digits a byte.
std::string BytesToHex(const std::string& bytes);
// One character per pair of hex digits, in order ("00" gives character 0).
std::string HexToBytes(const std::string& hexText);

}  // namespace Float
