#pragma once
// Provisioning a site from the command line: the connection settings, location
// 1 and up to 31 device addresses and passwords, given either as a provisioning
// file (`-C <file>`) or as a list of fields each ended by "§". The layout is in
// README.md, section "Command line". Passwords are never echoed or logged.
#include <cstdint>
#include <string>
#include <vector>

namespace CommandLine {

// Language texts of the provisioning messages.
enum Texts : int {
    TxtFileMissing = 7460,     // the provisioning file %v is missing
    TxtDuplicateAddress = 7461,// device %v: its address is already used, not stored
    TxtBadBaudRate = 7462,     // baud rate %v is not supported; the current one is kept
    TxtBadAddress = 7463,      // device %v: address is not a number 0..31, not stored
    TxtTitle = 7464,
};

// The provisioning values, whichever form gave them.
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
};

// Splits the "§" form: the arguments joined by blanks, each field ended by "§".
Provisioning ParseFieldList(const std::vector<std::string>& args);
// Reads the `-C` file's sections [Connection], [Location] and [Network].
Provisioning ReadProvisioningFile(const std::string& path);

// Start-up: nothing for an empty command line; otherwise the site is provisioned
// from the file or the field list.
void ProcessCommandLine(const std::vector<std::string>& args);
void Provision(const Provisioning& p);

// Deletes every location but the reserved one, resets the Network rows and
// reloads the address list of the network dialog.
void ResetNetworkData();
// Location 1 into slot 2; the reserved location's Network rows take its name.
void StoreLocation(const std::string& name, const std::string& description, const std::string& phone,
                   const std::string& masterText, int16_t masterNo, const std::string& address);
// Baud rate, cellular-unit password and GPRS settings; writes the first NetConfig
// row's CelvoxPwd, EnablePwd and baudrate at once and [Internet] GPRSCall.
void ParseConnectionFields(const std::string& baudRate, const std::string& passwordOn, const std::string& password,
                           const std::string& gprs, const std::string& gprsCall);

}  // namespace CommandLine
