/*
 * Keeps one table of replaceable procedures, filled with the real ones during static
 * initialization and handed out by reference. An entry is looked up when it is called through
 * services(), so a replaced one takes effect at once and lasts until InstallDefaults() builds the
 * table anew.
 */
#include "app/AppHooks.h"

#include <functional>

#include "platform/StateRegistry.h"
#include "logs/DeviceLogFiles.h"
#include "logs/ReportTables.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTable.h"
#include "services/Help.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"

namespace AppHooks {
namespace {

Services MakeDefaults() {
    Services d;
    d.LanguageText = std::cref(LanguageTexts);  // the table itself, read when asked
    d.ReadRegionalSettings = [] { Global::ReadRegionalSettings(); };
    d.CheckLanguageIniExists = [] { return Global::CheckLanguageIniExists(); };
    d.ReadProductIniSettings = [] { Global::ReadProductIniSettings(); };
    d.LoadLanguageList = [] { return Menu::LoadLanguageList(); };
    d.LoadLanguageTexts = [] { Global::LoadLanguageTexts(); };
    d.CheckDatabaseExists = [] { return Global::CheckDatabaseExists(); };
    d.SetHelpFilePath = [] { Global::SetHelpFilePath(); };
    d.ShowHelpContents = [] { Global::ShowHelpContents(); };
    // Topics go on as 16-bit numbers, so they must lie within -32768..32767 to arrive unchanged.
    d.ShowHelpTopic = [](int topic) { Global::ShowHelpTopic(static_cast<int16_t>(topic)); };
    d.SetLogTemplateName = [] { Global::SetLogTemplateName(); };
    d.ClearDeviceLogFiles = [] { Global::ClearDeviceLogFiles(); };
    d.PutItemStringsIntoMDB = [] { Global::PutItemStringsIntoMDB(); };
    d.LoadNetConfig = [] { Global::LoadNetConfig(); };
    d.SaveNetConfig = [] { Global::SaveNetConfig(); };
    d.SaveNetworkToDB = [] { Global::SaveNetworkToDB(); };
    d.GetWorkOnline = [] { return WorkOnline; };
    d.SetWorkOnline = [](int16_t v) { WorkOnline = v; };
    return d;
}

}  // namespace

namespace {
// Building the table calls none of the procedures: the lambdas and the reference wrapper only name
// them, so other files' globals need not be constructed yet.
Services installed = MakeDefaults();
}  // namespace

Services& services() { return installed; }

void InstallDefaults() { installed = MakeDefaults(); }

std::string Text(int number) {
    // An emptied hook gives an empty text, where calling it would throw std::bad_function_call.
    const auto& f = services().LanguageText;
    return f ? f(number) : std::string();
}

}  // namespace AppHooks

KV_REGISTER_WIRING_RESET(AppHooks::InstallDefaults);
