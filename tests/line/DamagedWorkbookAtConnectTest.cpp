// A device whose log workbook cannot be prepared as Connect All connects it,
// because the workbook it logs into is damaged or because the template its
// new workbook is copied from is damaged or missing, is left unconnected,
// with no window and not polled, and the box names the device, says so and
// how to connect it; the other devices connect and are polled. Done as the
// box says (the workbook moved away, or the template put back; then the
// device connected from the Device menu), the device connects and logs into
// a new workbook, after the Save dialog the box names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>

#include "FreshSite.h"
#include "BasicDevices.h"
#include "TestSupport.h"
#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "platform/ProgramFolder.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace {

namespace fs = std::filesystem;

constexpr int Damaged = 1, Other = 2;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Spoil(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "not a workbook";
}

std::string Template() { return Platform::ProgramFolder() + "template.xlsx"; }

// The template named, what is wrong with it, how to mend it.
std::string TemplateTold(int what) {
    return LanguageTexts(LogTexts::TemplateMissing1) + " " + Template() + " " + LanguageTexts(what) + "\r" +
           LanguageTexts(LogTexts::TemplateMissing3);
}

void PutTemplateBack(const std::string& path) {
    fs::copy_file(TestSupport::BuiltProgramFolder() + "/template.xlsx", path, fs::copy_options::overwrite_existing);
}

struct DamageCase {
    const char* name;
    // Damages the file Connect All meets for the device that logs into `book`
    // (its workbook from before, kept; or the template, the workbook gone),
    // or takes the template away; returns that file.
    std::function<std::string(const std::string& book)> damage;
    // What the box says before it names the device left unconnected.
    std::function<std::string(const std::string& book)> told;
    int notConnected;  // the text that names the device and how to connect it
    // Done as the box says; the damaged file is kept elsewhere, or put back.
    std::function<void(const std::string& damaged)> mend;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const DamageCase kCases[] = {
    {"Workbook",
     [](const std::string& book) {
         Spoil(book);
         return book;
     },
     [](const std::string& book) {
         return Set671::FormatMessage(LanguageTexts(LogTexts::DamagedWorkbook), {book, Damaged});
     },
     LogTexts::NotConnected, [](const std::string& damaged) { fs::rename(damaged, damaged + ".damaged"); }},
    {"Template",
     [](const std::string& book) {
         fs::remove(book);  // the device needs a new workbook
         Spoil(Template());
         return Template();
     },
     [](const std::string&) { return TemplateTold(LogTexts::TemplateDamaged); }, LogTexts::NotConnectedTemplate,
     PutTemplateBack},
    {"MissingTemplate",
     [](const std::string& book) {
         fs::remove(book);
         fs::remove(Template());
         return Template();
     },
     [](const std::string&) { return TemplateTold(LogTexts::TemplateMissing2); }, LogTexts::NotConnectedTemplate,
     PutTemplateBack},
};

class DamagedWorkbookAtConnectAll : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedWorkbookAtConnectAll, TheBoxSaysTheDeviceIsNotConnectedAndHowToConnectIt) {
    const DamageCase& c = GetParam();
    TestSupport::FreshSite site({{"ph", 1}, {"ec", 2}});
    ASSERT_TRUE(site.ConnectAll());
    const std::string book = Global::DefaultLogFileName(Damaged);
    ASSERT_TRUE(site.LogEvery(Damaged, 10, book));
    ASSERT_TRUE(site.DisconnectAll());
    const std::string damagedFile = c.damage(book);
    const std::string damaged = Bytes(damagedFile);

    auto& boxes = site.wire.boxes;
    boxes.shown.clear();
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_EQ(boxes.shown.size(), 1u);
    const std::string told = boxes.shown[0].prompt;
    EXPECT_EQ(told, c.told(book) + "\r" + Set671::FormatMessage(LanguageTexts(c.notConnected), {Damaged}));
    EXPECT_EQ(Devices[Damaged].DeviceWindowOpen, 0);
    EXPECT_EQ(Devices[Damaged].Connected, 0);
    EXPECT_NE(Devices[Other].DeviceWindowOpen, 0);
    const size_t damagedMark = site.Requests(Damaged), otherMark = site.Requests(Other);
    ASSERT_TRUE(site.RunUntilPolled({Other}, {otherMark}, 30)) << "the other device is not polled";
    site.wire.RunSeconds(10);
    EXPECT_FALSE(site.AskedForReadingSince(Damaged, damagedMark)) << "the unconnected device was polled";
    EXPECT_TRUE(Bytes(damagedFile) == damaged) << "the damaged file was written";
    if (damagedFile != book) EXPECT_FALSE(fs::exists(book)) << "a workbook was made of the damaged template";

    // As the box says, then Device > Connect.
    c.mend(damagedFile);
    // The Save dialog of a device connected alone comes first, as the box
    // says: cancelled, the device stays unconnected; answered, it connects.
    TestSupport::ScriptedCommonDialogs dialogs;
    dialogs.saveAnswers.push_back(std::nullopt);
    boxes.shown.clear();
    ASSERT_TRUE(site.ConnectOne(Damaged));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_NE(told.find("\"" + dialogs.requests[0].title + "\" comes first"), std::string::npos)
        << dialogs.requests[0].title << " is not named by: " << told;
    EXPECT_EQ(Devices[Damaged].DeviceWindowOpen, 0) << "cancelled";
    EXPECT_EQ(Devices[Damaged].Connected, 0) << "cancelled";
    dialogs.saveAnswers.push_back(book);
    ASSERT_TRUE(site.ConnectOne(Damaged));
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;
    EXPECT_NE(Devices[Damaged].DeviceWindowOpen, 0);
    EXPECT_NE(Devices[Damaged].Connected, 0);
    EXPECT_TRUE(site.wire.RunUntil([&] { return !TestSupport::SheetRows(Damaged, 3).empty(); }, 60))
        << "the device connected does not log";
    if (damagedFile == book) EXPECT_TRUE(Bytes(book + ".damaged") == damaged) << "the damaged workbook was touched";
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedWorkbookAtConnectAll, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

}  // namespace
