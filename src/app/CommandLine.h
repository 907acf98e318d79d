#pragma once
// Provisioning a site from the command line: the connection settings, location
// 1 and up to 31 device addresses and passwords, given either as a provisioning
// file (`-C <file>`) or as a list of fields each ended by "§". The layout is in
// README.md, section "Command line". Passwords are never echoed or logged.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace CommandLine {

// Language texts of the provisioning messages. Each problem is one line of the
// one message a command line gets.
enum Texts : int {
    TxtFileMissing = 7460,      // the provisioning file %v is missing
    TxtDuplicateAddress = 7461, // device %v: its address %v is already used, not stored
    TxtBadBaudRate = 7462,      // baud rate %v is not supported; the current one is kept
    TxtBadAddress = 7463,       // device %v: address is not a number 0..31, not stored
    TxtTitle = 7464,
    TxtNothingChanged = 7620,   // first line: the input was refused, nothing changed
    TxtNotAllStored = 7621,     // first line: provisioned, but these were cut or left out
    TxtNoSection = 7622,        // %v has no [Location] or [Network] section
    TxtNotAFile = 7623,         // %v cannot be read as a file
    TxtFileTooLarge = 7624,     // %v is too large for a provisioning file
    TxtTooFewFields = 7625,     // %v of the ten fixed fields ended by "§"
    TxtStrayArguments = 7626,   // %v: arguments after the file name
    TxtNoName = 7627,           // the location has no name
    TxtTextCut = 7628,          // %v longer than %v characters, the first %v kept
    TxtNotANumber = 7629,       // %v=%v is not a number, taken as 0
    TxtBadMaster = 7630,        // MasterDevice %v is no address 0..100, none stored
    TxtBadPassword = 7631,      // device %v: password not a number, not stored
    TxtTooManyDevices = 7632,   // %v devices past device 31 left out
    TxtUnknownKeys = 7633,      // keys that mean nothing here: %v
    TxtCutAtNul = 7634,         // %v holds a NUL byte; only what stands before it was kept
    TxtUsageFirst = 7640,       // the lines of the usage, up to TxtUsageLast
    TxtUsageLast = 7649,
};

// The provisioning values, whichever form gave them, and what the reader saw of
// the input, for the check.
struct Provisioning {
    // Connection
    std::string BaudRate;
    std::string PasswordOn;   // non-zero number: the cellular unit asks for its password
    std::string Password;     // the cellular unit's password (at most 20 characters kept)
    std::string Gprs;         // non-zero number: GPRS mode
    std::string GprsCall;     // non-zero number: start the GPRS link with a modem call
    // Location
    std::string Name;
    std::string Description;
    std::string Phone;
    std::string MasterDevice; // bus address of the master device; empty: none
    std::string Address;      // host of the remote unit (GPRS)
    // Network: per device 1..31 its address and password (empty address: none)
    std::vector<std::pair<std::string, std::string>> Devices;
    size_t DevicesPastLast = 0;  // devices given after device 31

    // "§" form: the fields ended by "§".
    size_t EndedFields = 0;
    // -C form: the file, whether it could be read, its sections and the keys of
    // the three sections that mean nothing here; arguments after its name.
    enum class FileState { Read, Missing, NotAFile, TooLarge };
    std::string File;
    FileState State = FileState::Read;
    bool HasLocationSection = false;
    bool HasNetworkSection = false;
    std::vector<std::string> UnknownKeys;
    std::vector<std::string> CutAtNul;  // keys whose value held a NUL byte, cut there
    std::vector<std::string> StrayArguments;
};

// One line of the message: a language text and its values.
struct Problem {
    int Text = 0;
    std::vector<std::string> Values;
    bool operator==(const Problem&) const = default;
};

// What the check found.
struct Checked {
    bool Refused = false;           // not a provisioning input: nothing may change
    std::vector<Problem> Problems;  // everything wrong, cut or left out, in input order
    Provisioning Values;            // what is stored: texts cut, items left out emptied
};

// Splits the "§" form: the arguments joined by blanks, each field ended by "§".
Provisioning ParseFieldList(const std::vector<std::string>& args);
// Reads the `-C` file's sections [Connection], [Location] and [Network]; a
// missing, unreadable or oversized file gives empty values and its FileState.
Provisioning ReadProvisioningFile(const std::string& path);

// The whole input checked before anything is stored; no database, no windows.
// A provisioning input is a readable `-C` file with a [Location] or [Network]
// section and nothing after its name, or a "§" list with at least the ten fixed
// fields; its location must have a name. Texts are cut alike for both forms
// (254 characters, the cellular unit's password 20).
Checked CheckProvisioning(const Provisioning& p, bool fromFile);

// -h or --help as the first argument.
bool IsHelpRequest(const std::vector<std::string>& args);
// Writes the usage in the language of the program folder's settings to out
// (messages about missing language files to err); touches no database.
// Returns the program's exit status.
int PrintUsage(std::ostream& out, std::ostream& err);

// Start-up: nothing for an empty command line or a help request; otherwise the
// input is read and checked, the site is provisioned only from a provisioning
// input, and one message tells everything wrong, cut or left out.
void ProcessCommandLine(const std::vector<std::string>& args);
// Stores checked values (CheckProvisioning's Values).
void Provision(const Provisioning& p);

// Deletes every location but the reserved one, resets the Network rows and
// reloads the address list of the network dialog.
void ResetNetworkData();
// Location 1 into slot 2; the reserved location's Network rows take its name.
void StoreLocation(const std::string& name, const std::string& description, const std::string& phone,
                   const std::string& masterText, int16_t masterNo, const std::string& address);
// Baud rate (an unsupported one keeps the current rate), cellular-unit password
// and GPRS settings; writes the first NetConfig row's CelvoxPwd, EnablePwd,
// baudrate and rsinterface (the interface) at once and [Internet] GPRSCall.
void ParseConnectionFields(const std::string& baudRate, const std::string& passwordOn, const std::string& password,
                           const std::string& gprs, const std::string& gprsCall);

}  // namespace CommandLine
