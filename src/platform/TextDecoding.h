#pragma once
// How the program reads the bytes of every text file it is given to read: the
// ini files (its settings, the language files, a provisioning input of `-C`)
// and the report layouts. One rule for byte-order marks and encodings, so
// that a file an editor saves reads the same whichever of them it is.
#include <string>

namespace Platform::TextDecoding {

// The UTF-8 byte-order mark.
inline constexpr const char* Utf8Mark = "\xEF\xBB\xBF";

// The bytes as UTF-8 text. UTF-16 with its byte-order mark (little- or
// big-endian), or without one when its first character is plain ASCII, and
// UTF-8 are read as such; any other text as the ANSI code page's (a Latin-1
// "Kläranlage" reads as such). A UTF-8 byte-order mark that starts a line is
// no text of it, however many stand there: the file's own, and those that
// files joined together (each saved with its mark) or an editor that added
// its own to a file that had one leave; so too a UTF-16 mark that starts a
// later line. A U+0000 of UTF-16 text is left out. utf8Mark tells whether the
// file starts with a UTF-8 byte-order mark (a writer keeps it).
std::string Decode(const std::string& bytes, bool* utf8Mark = nullptr);

// The text without the UTF-8 byte-order marks that start its lines.
std::string WithoutLineMarks(const std::string& text);

}  // namespace Platform::TextDecoding
