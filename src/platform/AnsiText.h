#pragma once
// The instruments speak 8-bit text in the ANSI code page (Windows-1252: "°" is
// the one byte B0h, "€" 80h); the program's texts are UTF-8. Answers are read
// into UTF-8 where they come off the line and requests written back into the
// code page where they go onto it; nothing between sees the instruments' bytes.
#include <cstddef>
#include <string>

namespace AnsiText {

// The code page's bytes as UTF-8. Every byte has a character: the five bytes
// the code page leaves free (81h, 8Dh, 8Fh, 90h, 9Dh) stand for the control
// characters of the same number, so that the way back gives the same bytes.
std::string ToUtf8(const std::string& bytes);

// UTF-8 as the code page's bytes. A character the code page has no byte for
// becomes "?"; a byte that starts no UTF-8 character is taken as it stands.
std::string FromUtf8(const std::string& text);

// Whether text is UTF-8 throughout (no stray byte, no overlong form).
bool IsUtf8(const std::string& text);
// text as it stands when it is UTF-8, otherwise read as the code page's bytes:
// what a text of unknown origin (a file, the command line) means.
std::string AsUtf8(const std::string& text);

// The number of characters of a UTF-8 text (the bytes it takes on the line).
size_t Length(const std::string& text);

}  // namespace AnsiText
