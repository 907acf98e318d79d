#pragma once
// The program's message boxes: the styles it uses, the answers, the common
// refused-value message and the start-up check of the database file.
#include <string>
#include <vector>

#include "services/FormatMessage.h"

// Message-box styles by their classic numbers: buttons + icon + default button.
namespace MessageStyle {
constexpr int Plain = 0;                       // OK
constexpr int PlainOkCancel = 1;               // OK, Cancel
constexpr int PlainYesNo = 4;                  // Yes, No; Yes default
constexpr int Critical = 16;                   // OK, critical icon
constexpr int QuestionYesNo = 36;              // Yes, No, question icon; Yes default
constexpr int Exclamation = 48;                // OK, exclamation icon
constexpr int ExclamationOkCancel = 49;        // OK, Cancel; OK default
constexpr int ExclamationYesNo = 52;           // Yes, No; Yes default
constexpr int ExclamationRetryCancel = 53;     // Retry, Cancel; Retry default
constexpr int Information = 64;                // OK, information icon
constexpr int CriticalYesNoDefaultNo = 276;    // Yes, No, critical icon; No default
constexpr int QuestionYesNoDefaultNo = 292;    // Yes, No, question icon; No default
constexpr int ExclamationYesNoDefaultNo = 308; // Yes, No, exclamation icon; No default
}  // namespace MessageStyle

// The answers of a message box.
namespace MessageAnswer {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Retry = 4;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace MessageAnswer

namespace Global {

// Shows a message box whose prompt is language text promptText passed through
// Set671::FormatMessage with the values, and whose title is language text
// titleText (0: no title of its own, the program's title is shown). Returns the answer.
int ShowTextMessage(int promptText, int style, int titleText = 0,
                    const std::vector<Set671::MessageValue>& values = {});

// A step of a device window that failed (text 4723, title 4724), with the
// specific message of its cause on a line of its own.
void ShowWindowFailure(const std::string& cause);

// The log workbook of a device window failed (text 4726, title 4724): the
// device, its workbook, that its logging was switched off and the window
// stays, with the specific message of the cause on a line of its own. A
// message the same as one still open is not shown a second time.
void ShowLogFailure(int device, const std::string& workbook, const std::string& cause);

// The settings windows' message for a value their checks refuse.
void ShowInvalidValueMessage();

// The start-up check of Network.mdb, which opens it once: -1 when it is there
// and sound, after bringing it up to date from the program folder's network.sql
// (the build's database tool does the same) where it lacks something, and
// making it readable by its owner only; a read-only database that is up to
// date is used as it is. 0, after telling the operator, when it is missing,
// damaged, not the program's (none of its tables), or cannot be opened or
// brought up to date (read-only and older included); the file is then left as
// it was and the program ends.
// A usable database that cannot be written (the file's mode or the program
// folder) is told once, here: the program runs on it and shows what it holds.
int CheckDatabaseExists();
// True when Network.mdb cannot be written: no write permission in its mode or
// for the program, or a program folder the program cannot write.
bool NetworkDatabaseReadOnly();
// True when the database could not be written at start (the operator was told
// then) and still cannot: the saves nobody asked for (the network tree's, the
// exit's) are left out instead of telling their failure again.
bool DatabaseReadOnlySinceStart();

// Language texts of the database check.
enum DatabaseCheckTexts : int {
    TxtDatabaseDamaged = 7973,     // %v file: damaged, left as it is
    TxtDatabaseNotUsable = 7974,   // %v file, %v cause: cannot be opened or brought up to date
    TxtDatabaseForeign = 7977,     // %v file: another program's database, or one without tables
    TxtDatabaseSchemaMissing = 7976,  // %v network.sql cannot be read
    TxtDatabaseTitle = 7972,
    TxtDatabaseReadOnly = 7979,    // %v file: runs read-only, nothing it stores is kept
};

// True when path names a regular file (not a folder, not a hidden file).
bool IsOrdinaryFile(const std::string& path);

}  // namespace Global
