/*
 * Gives the graph code its texts, separators, quantity counts and family rules without tying it to
 * the running program. The program fills the hooks of the one GraphHost that Host() returns; where
 * a hook read here is empty, the function falls back to the program's globals or files. The family
 * functions look a type code up in the registry and answer with an empty result when no family or
 * rule is found. The hooks and separators are plain shared variables without a lock, which is why
 * a drawing on another thread works from a scene.
 */
#include "graphs/GraphEnvironment.h"

#include "graphs/GraphDrawing.h"
#include "graphs/GraphModel.h"
#include "logs/LogSheets.h"
#include "platform/Ini.h"
#include "platform/ProgramFolder.h"
#include "platform/StateRegistry.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace Modulo3 {

namespace {
// The same constants serve the first start and ResetGraphSeparators, so a reset cannot drift from
// the initial state.
constexpr char StartDateSeparator = '/', StartTimeSeparator = ':';
char g_dateSeparator = StartDateSeparator;
char g_timeSeparator = StartTimeSeparator;
}  // namespace

namespace {
GraphHost host;
}  // namespace

GraphHost& Host() { return host; }

std::string GraphText(int n) {
    // The host's hook wins over the loaded language, and the English file is the last resort. A
    // number missing from that file gives an empty string, the default passed to the read.
    if (Host().Text) return Host().Text(n);
    if (!LanguageFile.empty()) return LanguageTexts(n);
    // Before the language start-up has run (tools, tests): the English file
    // of the program folder.
    std::string out;
    Platform::ReadProfileString(Platform::ProgramFile("41700en.ini"), "Engl", std::to_string(n), "", out,
                                256);
    return out;
}

std::string DegreeSymbol(int tempUnit) {
    if (tempUnit == 0) return "\u00B0C";
    if (tempUnit == 1) return "\u00B0F";
    return "";
}

QColor GraphTextColour() { return QColor(0, 0, 0); }

char GraphDateSeparator() { return g_dateSeparator; }
// The locale's separator takes precedence, so the time separator given to
// SetGraphDateTimeSeparators shows only while LocaleTimeSep is empty. The date separator has no
// such override.
char GraphTimeSeparator() { return LocaleTimeSep.empty() ? g_timeSeparator : LocaleTimeSep[0]; }

void SetGraphDateTimeSeparators(char dateSeparator, char timeSeparator) {
    g_dateSeparator = dateSeparator;
    g_timeSeparator = timeSeparator;
}

void ResetGraphSeparators() { SetGraphDateTimeSeparators(StartDateSeparator, StartTimeSeparator); }

int DefaultGraphQuantityCount(const std::string& type, const std::string& model) {
    (void)model;
    const int device = GraphDevice().DeviceNo;
    // Without a hook the device table is read directly; the range test comes first because slots
    // run from 1 to MaxDevices and any other number would index outside them.
    const bool logDataOpen = Host().LogDataWindowOpen
                                 ? Host().LogDataWindowOpen(device)
                                 : device >= 1 && device <= MaxDevices && Devices[device].LogDataWindowOpen != 0;
    return Logs::QuantityCount(type, Graph().GraphWorkMode, logDataOpen);
}

std::string DefaultModelName(const std::string& type) { return Global::GetModelName(type); }

const Registry::GraphProfile& GraphProfileOf(const std::string& type) {
    // Static because the function returns a reference, which has to stay valid after the call for
    // an unknown code.
    static const Registry::GraphProfile none;
    const Registry::FamilyModel* m = Registry::ModelOfCode(type);
    return m ? m->Graph : none;
}

Registry::GraphVariantBoxes GraphVariantOf(const std::string& type, const std::string& variant) {
    const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(type);
    const Registry::FamilyModel* model = family ? family->Model(type) : nullptr;
    // The Variant rule is optional, so it is tested before the call; calling an empty
    // std::function would throw.
    if (!model || !family->Graphs.Variant) return {};
    return family->Graphs.Variant(*model, variant);
}

void ApplyFamilyGraphCaptions(const std::string& type, const std::string& variant, int workMode) {
    const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(type);
    if (family && family->Graphs.Captions) family->Graphs.Captions(variant, workMode);
}

}  // namespace Modulo3

KV_REGISTER_STATE_RESET(Modulo3::ResetGraphSeparators);
// Empties all hooks at once, after which the functions above use their fallbacks until the program
// wires the host again.
KV_REGISTER_WIRING_RESET([] { Modulo3::host = {}; });
