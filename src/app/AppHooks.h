#pragma once
// The procedures of the application services, the network registry and the
// log/report code that the main window's start-up and shut-down run. Each is a
// function object with the real procedure as its default (see AppHooks.cpp), so
// a test can wrap a step to record the order or to make it fail.
#include <cstdint>
#include <functional>
#include <string>

namespace AppHooks {

struct Services {
    // Language texts by number (empty for a missing text).
    std::function<std::string(int number)> LanguageText;

    // Start-up, in the order the main window runs them.
    std::function<void()> ReadRegionalSettings;
    std::function<int()> CheckLanguageIniExists;       // 0: missing, the program ends
    std::function<void()> ReadProductIniSettings;
    std::function<bool()> LoadLanguageList;            // false: the program ends
    std::function<void()> LoadLanguageTexts;
    std::function<int()> CheckDatabaseExists;          // 0: missing or damaged, the program ends
    std::function<void()> SetHelpFilePath;
    std::function<void()> SetLogTemplateName;
    std::function<void()> ClearDeviceLogFiles;
    std::function<void()> PutItemStringsIntoMDB;
    std::function<void()> LoadNetConfig;

    // Shut-down.
    std::function<void()> SaveNetworkToDB;
    std::function<void()> SaveNetConfig;

    // The Work Online communication setting (-1 on, 0 off).
    std::function<int16_t()> GetWorkOnline;
    std::function<void(int16_t)> SetWorkOnline;

    // The Help Contents command and the help topic of F1.
    std::function<void()> ShowHelpContents;
    std::function<void(int topic)> ShowHelpTopic;
};

// The procedures in use; InstallDefaults() puts the real ones back.
Services& services();
void InstallDefaults();

// Language text n through the hook.
std::string Text(int number);

}  // namespace AppHooks
