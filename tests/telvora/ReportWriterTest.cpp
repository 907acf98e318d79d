// The modem report as the tool writes it: its layout byte for byte, modems
// written once, and an old report grown too large replaced rather than rewritten.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "Arkifun.h"
#include "TestSupport.h"

namespace {

using Arkifun::ModemBlock;

// The name becomes the suffix of the generated test's name, so it must be unique and made only of
// letters, digits and underscores.
struct ReportCase {
    const char* name;
    std::vector<ModemBlock> modems;
    std::string expected;
};

// The opening of each expected report: the bare CR LF that StartReport writes, then the first two
// appended lines. The cases continue from the modem count.
const std::string Head = "\r\n[General]\r\nOperativeSystem=Linux\r\n";

ModemBlock Usr() {
    ModemBlock m;
    m.Model = "U.S. Robotics 56K Voice EXT";
    m.Port = "COM3";
    m.InitStrings = std::vector<std::string>{"AT&F1E0V1&C1&D2S0=0<cr>", "AT&F1<cr>"};
    m.FlowControlOff = "&H0&R1&I0";
    return m;
}
// BlockText's result for Usr(), written out by hand so that the cases check the layout
// independently. They cut it at "Port=" or "FlowControl", so the order of the keys matters here.
const std::string UsrLines =
    "Model=U.S. Robotics 56K Voice EXT\r\nPort=COM3\r\nInitStringNo=2\r\nInitString1=AT&F1E0V1&C1&D2S0=0<cr>\r\n"
    "InitString2=AT&F1<cr>\r\nFlowControlOffString=&H0&R1&I0\r\n";

std::vector<ReportCase> Cases() {
    ModemBlock noModel = Usr();
    noModel.Model = Arkifun::NotFound;
    ModemBlock noSettings = Usr();
    noSettings.FlowControlOff.reset();
    ModemBlock flowNotFound = Usr();
    flowNotFound.FlowControlOff = Arkifun::NotFound;
    // Starts from the defaults rather than Usr(), so Port stays "Not found" and InitStrings stays
    // empty: neither InitStringNo nor an InitString line is expected.
    ModemBlock noInit;
    noInit.Model = "Zoom V.92";
    noInit.FlowControlOff = "&K0";
    // Differs from Usr() only in letter case, which Add ignores, so three Adds must still give
    // ModemsNo=1.
    ModemBlock shouting = Usr();
    shouting.Model = "U.S. ROBOTICS 56K VOICE EXT";
    // Same model on another port: the block text differs, so it gets a section of its own.
    ModemBlock second = Usr();
    second.Port = "COM4";
    // With no modem, the count line ends in two CR LF and the empty section text adds a third.
    // With modems, the last section's empty line and the final append's CR LF make the two closing
    // ones.
    return {
        {"NoModem", {}, Head + "ModemsNo=0\r\n\r\n\r\n"},
        {"OneModem", {Usr()}, Head + "ModemsNo=1\r\n\r\n[Modem1]\r\n" + UsrLines + "\r\n\r\n"},
        {"ModemWithoutModel", {noModel}, Head + "ModemsNo=1\r\n\r\n[Modem1]\r\nModel=Not found\r\n" + UsrLines.substr(UsrLines.find("Port=")) + "\r\n\r\n"},
        {"ModemWithoutSettings", {noSettings}, Head + "ModemsNo=1\r\n\r\n[Modem1]\r\n" + UsrLines.substr(0, UsrLines.find("FlowControl")) + "\r\n\r\n"},
        {"FlowControlNotFound", {flowNotFound}, Head + "ModemsNo=1\r\n\r\n[Modem1]\r\n" + UsrLines.substr(0, UsrLines.find("FlowControl")) + "FlowControlOffString=Not found\r\n\r\n\r\n"},
        {"ModemWithoutInitKey", {noInit}, Head + "ModemsNo=1\r\n\r\n[Modem1]\r\nModel=Zoom V.92\r\nPort=Not found\r\nFlowControlOffString=&K0\r\n\r\n\r\n"},
        {"SameModemTwiceInAnyCase", {Usr(), shouting, Usr()}, Head + "ModemsNo=1\r\n\r\n[Modem1]\r\n" + UsrLines + "\r\n\r\n"},
        {"TwoModems", {Usr(), second},
         Head + "ModemsNo=2\r\n\r\n[Modem1]\r\n" + UsrLines + "\r\n[Modem2]\r\n" +
             std::string(UsrLines).replace(UsrLines.find("COM3"), 4, "COM4") + "\r\n\r\n"},
    };
}

class ReportWriterTest : public ::testing::TestWithParam<ReportCase> {
protected:
    // ToolFolder is global, so the old value is kept for TearDown. The folder member is already
    // constructed when this runs, and WriteReport does not set ToolFolder itself.
    void SetUp() override {
        saved = Arkifun::ToolFolder;
        Arkifun::SetToolFolder();
    }
    void TearDown() override { Arkifun::ToolFolder = saved; }

    TestSupport::TempProgramFolder folder{false};
    std::string saved;
};

TEST_P(ReportWriterTest, WritesTheLayout) {
    Arkifun::ModemSections sections;
    for (const ModemBlock& m : GetParam().modems) sections.Add(m);
    ASSERT_TRUE(Arkifun::WriteReport(sections));
    EXPECT_EQ(folder.ReadFile("ModemRep.txt"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportWriterTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A report past 30000 bytes is deleted and begun as a new file (another name
// of the old file keeps it); a smaller one is rewritten in place.
TEST_F(ReportWriterTest, OversizedReportIsReplacedSmallOneRewritten) {
    // One size on each side of the 30000-byte limit, to take both paths.
    for (const size_t oldSize : {size_t{40000}, size_t{1000}}) {
        folder.WriteFile("ModemRep.txt", std::string(oldSize, 'x'));
        // The link left by the first round has to go, because link() fails when the new name
        // already exists.
        folder.Remove("old.txt");
        // A hard link shares the file's content. Truncating in place therefore shows through
        // old.txt, while deleting ModemRep.txt first leaves old.txt with its x's.
        ASSERT_EQ(::link(folder.File("ModemRep.txt").c_str(), folder.File("old.txt").c_str()), 0);
        ASSERT_TRUE(Arkifun::WriteReport(Arkifun::ModemSections{}));
        const std::string fresh = Head + "ModemsNo=0\r\n\r\n\r\n";
        EXPECT_EQ(folder.ReadFile("ModemRep.txt"), fresh);
        EXPECT_EQ(folder.ReadFile("old.txt"), oldSize > 30000 ? std::string(oldSize, 'x') : fresh) << oldSize;
    }
}

TEST_F(ReportWriterTest, UnwritableFolderIsReported) {
    // The folder is never created, so the stream cannot open the report. The closing slash is
    // needed because the report name is appended directly.
    Arkifun::ToolFolder = folder.File("missing-folder/");
    EXPECT_FALSE(Arkifun::WriteReport(Arkifun::ModemSections{}));
}

}  // namespace
