#pragma once
// The program-wide communication settings (first row of table NetConfig) and the
// list of known models and variants (table ApplicationConfig).
#include <cstdint>
#include <string>

// One copy each; numbers 0, flags clear and texts empty until LoadNetConfig.
extern int16_t ComPort;
extern int32_t BaudRate;
extern int16_t CommMode;              // 0..5, in-memory form (see StoredMode)
// How a site is reached (CommMode).
namespace CommModes {
enum : int16_t { RS485 = 0, RS232 = 1, RemoteModem = 2, LocalCelvox = 3, RemoteCelvox = 4, Gprs = 5 };
}
extern int16_t CelvoxLink;
extern std::string CelvoxLinkPassword;
extern int16_t CelvoxLinkPasswordOn;
extern int16_t AutoRetry;
extern int16_t WorkOnline;
extern int16_t AskFileName;
extern int16_t TempUnit;              // 0 Celsius, 1 Fahrenheit
extern std::string TempUnitText;

namespace Global {

void LoadNetConfig();
void SaveNetConfig();
// -1 when ApplicationConfig holds the pair (exact comparison), or a row of the
// model for every variant (AnyVariant), else 0.
int16_t IsModelInAppConfig(const std::string& DeviceType, const std::string& DeviceModel);
// The DeviceModel of an ApplicationConfig row that stands for every variant of
// its model (the analyzers, whose variant changes nothing the program does).
inline constexpr const char* AnyVariant = "*";

}  // namespace Global

namespace Registry {

// The communication mode as stored in column rsinterface: the remote cellular
// unit over a dial-up modem is CommMode 2 with CelvoxLink set in memory and 4 in
// the table; GPRS is 5 with CelvoxLink set in both.
int16_t StoredMode(int16_t commMode, int16_t celvoxLink);
struct MemoryMode {
    int16_t CommMode;
    int16_t CelvoxLink;
};
MemoryMode ModeFromStored(int16_t stored);

// The program's unit texts (resource strings 156 and 157).
std::string TemperatureUnitText(int16_t unit);

}  // namespace Registry
