#pragma once
// Ini files with the behaviour of the classic profile functions: sections and
// keys compared without regard to case, values trimmed of surrounding blanks and
// of one pair of surrounding quotes, a missing file, section or key answered by
// the default text. Files are read as every text file the program is given
// (TextDecoding.h: UTF-8, UTF-16 or the ANSI code page; byte-order marks that
// start lines set aside, as the report layouts' are); lines end with CR LF, LF
// or a lone CR. Values come back in UTF-8, a
// NUL byte included as it stands. Each file is parsed once and answered from
// memory until it changes on disk.
#include <string>
#include <vector>

namespace Platform {

// Copies at most size-1 characters of the value (or of def when the key is
// missing or empty) into out and returns the number copied; 0 when nothing.
int ReadProfileString(const std::string& file, const std::string& section,
                      const std::string& key, const std::string& def,
                      std::string& out, int size);

// Writes key=value into section of file, creating the file and the section when
// needed and keeping every other line and the file's line ends (those of its
// first line: CR LF, LF or CR) and writing it in UTF-8. Returns false
// when the file cannot be written.
bool WriteProfileString(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& value);

// The keys of a section in file order (empty when the file or section is missing).
std::vector<std::string> ProfileSectionKeys(const std::string& file, const std::string& section);

// The sections of file in file order (empty when the file is missing).
std::vector<std::string> ProfileSectionNames(const std::string& file);

// The longest value a key gives through the program's ini reading: 254 characters.
constexpr int ProfileValueChars = 254;

// text cut to at most n characters (UTF-8), never splitting a character.
std::string CutToChars(const std::string& text, int n);
// The number of characters (UTF-8) of text.
int CountChars(const std::string& text);

// Forgets every cached file (tests that rewrite files within one clock tick).
void ForgetCachedProfiles();

}  // namespace Platform
