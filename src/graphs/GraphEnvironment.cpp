#include "graphs/GraphEnvironment.h"

#include <map>

#include "graphs/GraphModel.h"
#include "platform/Ini.h"
#include "platform/ProgramFolder.h"
#include "registry/DeviceRecord.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace Modulo3 {

namespace {
char g_dateSeparator = '/';
char g_timeSeparator = ':';
}  // namespace

GraphHost& Host() {
    static GraphHost host;
    return host;
}

std::string GraphText(int n) {
    if (Host().Text) return Host().Text(n);
    if (!LanguageFile.empty()) return LanguageTexts(n);
    // Before the language start-up has run (tools, tests): the English file
    // of the program folder.
    std::string out;
    Platform::ReadProfileString(Platform::ProgramFile("41700en.ini"), "Engl", std::to_string(n), "", out,
                                256);
    return out;
}

std::string GraphResourceText(int n) {
    if (n == 156) return "\u00B0C";
    if (n == 157) return "\u00B0F";
    return "";
}

QColor GraphTextColour() { return QColor(0, 0, 0); }

char GraphDateSeparator() { return g_dateSeparator; }
char GraphTimeSeparator() { return LocaleTimeSep.empty() ? g_timeSeparator : LocaleTimeSep[0]; }

void SetGraphDateTimeSeparators(char dateSeparator, char timeSeparator) {
    g_dateSeparator = dateSeparator;
    g_timeSeparator = timeSeparator;
}

int DefaultGraphQuantityCount(const std::string& type, const std::string& model) {
    (void)model;
    const GraphModel& g = Graph();
    if (type == "ZI640" || type == "ZO642" || type == "UKV51") return 3;
    if (type == "DI671" || type == "FKV55") {
        switch (g.GraphWorkMode) {
            case 0: {
                const int device = GraphDevice().DeviceNo;
                bool open = Host().LogDataWindowOpen
                                ? Host().LogDataWindowOpen(device)
                                : device >= 1 && device <= MaxDevices && Devices[device].LogDataWindowOpen != 0;
                return open ? 2 : 3;
            }
            case 1:
            case 4: return 1;
            case 3: return 2;
            default: return 0;
        }
    }
    if (type == "UM730" || type == "UKV52" || type == "UM732") return 2;
    if (type == "ZI810" || type == "UE53_") return 2;
    if (type == "DA820" || type == "UE54_") return 3;
    if (type == "VI815") return 2;
    if (type == "DO880") return g.GraphWorkMode >= 0 && g.GraphWorkMode <= 3 ? 2 : 0;
    if (type == "QMA26") return 1;
    if (type == "QMA27" || type == "QMA29") return 3;
    if (type == "QMA28") return 4;
    return 0;
}

std::string DefaultModelName(const std::string& type) {
    static const std::map<std::string, std::string> names = {
        {"ZI640", " pH 640"}, {"ZO642", " pH 642"}, {"UKV51", " KV 51"},  {"UKV52", " KV 52"},
        {"FKV55", " KV 55"},  {"DI671", " KV 671"}, {"DO880", " KV 880"}, {"UM730", " mV 730"},
        {"UM732", " mV 732"}, {"QMA26", " QMA 26"}, {"QMA27", " QMA 27"}, {"QMA28", " QMA 28"},
        {"QMA29", " QMA 29"},
    };
    size_t b = type.find_first_not_of(' ');
    size_t e = type.find_last_not_of(' ');
    std::string code = b == std::string::npos ? std::string() : type.substr(b, e - b + 1);
    auto it = names.find(code);
    return it == names.end() ? " - " : it->second;
}

std::string DefaultWorkModeUnit(int workMode) {
    switch (workMode) {
        case 0:
        case 4: return GraphText(5363);
        case 2:
        case 6: return "%";
        case 1:
        case 3:
        case 5:
        case 7: return "ppm";
        default: return "";
    }
}

}  // namespace Modulo3
