#pragma once
// What the settings editor makes of a KV 676 controller's answers and files,
// widget-free: the nine-digit error word of a refused save decoded into its
// message by category, and a value of a settings file converted into its
// work-table row.
#include <optional>
#include <string>

namespace pH676Code {

// The message of a save the controller refused with the error word: two
// opening lines, then for each of the nine hexadecimal digits that is not 0 its
// category heading and a line per set bit (bits 1, 2, 4, 8). A character that
// is no hexadecimal digit, or a word shorter than nine, reads as 0 there.
// Nothing for an empty word.
std::optional<std::string> SaveErrorMessage(const std::string& word, const std::string& mainName,
                                            const std::string& tempName);
constexpr const char* SaveErrorTitle = "Could not SET new values !";

// A value of a settings file for the entry, converted as the entry's kind
// wants (a number, a list's option position) and staged in its work-table row
// (FileValue, SetResult 5). A value that is no number, names no option, or lies
// outside the entry's limits is refused: false, and the row is not touched.
bool StoreFileValue(int device, int entry, const std::string& text);

}  // namespace pH676Code
