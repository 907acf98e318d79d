// A basic pH controller's samples logged against the simulator and read back in
// the log viewer, as its log pop-up opens it: the records shown as the device
// window wrote them, a remark written into the workbook, Cancel leaving it.
#include <gtest/gtest.h>

#include <QLabel>

#include "PHFixture.h"
#include "engine/Core.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogFile.h"
#include "platform/Workbook.h"
#include "services/LanguageTexts.h"

using namespace PHTest;

namespace {

std::string StoredRemark(const std::string& path, const std::string& sheet, size_t record) {
    Platform::Workbook book = Platform::Workbook::Open(path);
    return book.Sheet(sheet).Cell(record, 9).ToText();
}

TEST(PHLogViewer, SamplesLoggedByTheDeviceWindowAreShownAndAnnotated) {
    Wire wire;
    LanguageFile = wire.folder.File(EnglishLanguageFileName);
    LanguageSection = EnglishLanguageSection;
    Global::LoadLanguageTexts();
    wire.AddInstrument(7, "ZI640", "122").pH = 6.85;
    AddDevice(2, 7, "ZI640", "122");
    Devices[2].LogRequest = -1;
    Devices[2].LogTime = 6;
    ASSERT_TRUE(Core::ConnectDevice(2));
    ASSERT_NE(wire.Open(2), nullptr);
    ASSERT_TRUE(wire.RunUntil([] { return SheetRows(2).size() >= 2; }, 30));
    const auto rows = SheetRows(2);
    const std::string book = DeviceLogFiles[2].FileName;

    // Open File Log of the device: the viewer loads its current workbook.
    LogFile& v = LogFile::Instance();
    v.LoggingFileName = book;
    LogViewer::OpenLogAtOnce = 0;
    v.ShowViewer();
    ASSERT_TRUE(v.IsLoaded());
    EXPECT_EQ(v.DeviceNo, 2);
    EXPECT_EQ(v.TypeOfDevice, "ZI640");
    EXPECT_EQ(v.ModelOfDevice, "122");
    ASSERT_EQ(v.LogGrid.Rows(), 2 + static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            EXPECT_EQ(v.LogGrid.TextMatrix(2 + static_cast<int>(r), 1 + static_cast<int>(c)), rows[r][c]) << r << "," << c;
    EXPECT_EQ(v.LogGrid.TextMatrix(2, 3), "6.85");
    EXPECT_EQ(v.RecNoLabel->text().toStdString(), std::to_string(rows.size()) + " " + LanguageTexts(295));

    // A remark on the first record lands in the workbook; Cancel on the second changes nothing.
    wire.boxes.inputAnswers = {std::string("buffer changed"), std::nullopt};
    v.LogGrid.SetRow(2);
    v.LogGrid.SetCol(10);
    v.LogGrid_MouseDown(1);
    v.LogGrid.SetRow(3);
    v.LogGrid_MouseDown(1);
    EXPECT_EQ(StoredRemark(book, DeviceLogFiles[2].SheetName, 0), "buffer changed");
    EXPECT_EQ(StoredRemark(book, DeviceLogFiles[2].SheetName, 1), "");
    EXPECT_EQ(v.LogGrid.TextMatrix(3, 10), "");
    EXPECT_TRUE(wire.boxes.shown.empty());

    // The device goes on logging into the annotated workbook.
    wire.RunSeconds(7);
    EXPECT_GT(SheetRows(2).size(), rows.size());
    EXPECT_EQ(StoredRemark(book, DeviceLogFiles[2].SheetName, 0), "buffer changed");
}

}  // namespace
