#include <QCoreApplication>

#include "RegistryFixture.h"
#include "TestDeviceWindow.h"
#include "registry/ModelCatalogue.h"

TEST(ModelCatalogue, NineteenCodesWithNamesAndFamilies) {
    struct Case {
        const char *code, *name;
        ModelFamily family;
    };
    const Case cases[] = {
        {"ZI640", " pH 640", ModelFamily::BasicPH},  {"ZO642", " pH 642", ModelFamily::BasicPH},
        {"UKV51", " KV 51", ModelFamily::BasicPH},   {"DI671", " KV 671", ModelFamily::PH671},
        {"FKV55", " KV 55", ModelFamily::PH671},     {"KV676", " KV676", ModelFamily::PH676},
        {"UM730", " mV 730", ModelFamily::ORP},      {"UM732", " mV 732", ModelFamily::ORP},
        {"UKV52", " KV 52", ModelFamily::ORP},       {"ZI810", " KV 810", ModelFamily::Conductivity},
        {"DA820", " KV 820", ModelFamily::Conductivity}, {"VI815", " KV 815", ModelFamily::Conductivity},
        {"UE53_", " KV 53", ModelFamily::Conductivity},  {"UE54_", " KV 54", ModelFamily::Conductivity},
        {"DO880", " KV 880", ModelFamily::KV880},    {"QMA26", " QMA 26", ModelFamily::QMA},
        {"QMA27", " QMA 27", ModelFamily::QMA},      {"QMA28", " QMA 28", ModelFamily::QMA},
        {"QMA29", " QMA 29", ModelFamily::QMA},
    };
    ASSERT_EQ(Registry::ModelCatalogue().size(), std::size(cases));
    for (const auto& c : cases) {
        EXPECT_EQ(Global::GetModelName(c.code), c.name) << c.code;
        EXPECT_EQ(Registry::FamilyOfCode(c.code), c.family) << c.code;
    }
}

TEST(ModelCatalogue, NamesCompareTrimmedButFamiliesExactly) {
    struct Case {
        const char *code, *name;
        ModelFamily family;
    };
    const Case cases[] = {
        {" ZI640 ", " pH 640", ModelFamily::None},
        {"zi640", " - ", ModelFamily::None},
        {"0", " - ", ModelFamily::None},
        {"", " - ", ModelFamily::None},
        {"QMA30", " - ", ModelFamily::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Global::GetModelName(c.code), c.name) << "[" << c.code << "]";
        EXPECT_EQ(Registry::FamilyOfCode(c.code), c.family) << "[" << c.code << "]";
    }
    EXPECT_STREQ(Registry::WindowsOfFamily(ModelFamily::KV880).SettingsReportMember, "PutECSettings");
    EXPECT_STREQ(Registry::WindowsOfFamily(ModelFamily::PH676).SettingsReportMember, "");
    EXPECT_STREQ(Registry::WindowsOfFamily(ModelFamily::QMA).SpecialWindow, "MeasInfoQMAForm");
}

TEST(ModelCatalogue, VariantTexts) {
    struct Case {
        const char *code, *variant, *text;
    };
    const Case cases[] = {
        {"ZI810", " 224 ", "224 "}, {"DA820", "222", "222 "}, {"VI815", "225", "225 "},
        {"UE53_", "223", "223 "},   {"UE54_", "222", "222 "}, {"UE53_", "224", "224"},
        {"ZI640", "523", "523"},    {"ZI640", " 523 ", " 523 "}, {"0", "523", " "},
        {"", "", " "},              {" 0 ", "x", " "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Global::GetModelVariantText(c.code, c.variant), c.text) << c.code << "/[" << c.variant << "]";
}

TEST(ModelCatalogue, WindowSizes) {
    struct Case {
        const char* code;
        bool grid;
        int w, h;
    };
    const Case cases[] = {
        {"QMA26", true, 9500, 6250}, {"QMA29", false, 9500, 3460}, {"ZI640", true, 9500, 5900},
        {"DO880", false, 9500, 3110}, {"0", true, 9500, 5900},
    };
    for (const auto& c : cases) {
        const auto s = Registry::DeviceWindowSize(c.code, c.grid);
        EXPECT_EQ(s.Width, c.w) << c.code;
        EXPECT_EQ(s.Height, c.h) << c.code;
    }
}

TEST(ModelCatalogue, ResizeActsOnTheGivenDevicesWindow) {
    Core::ResetDeviceTable();
    TestDeviceWindow analyzer, ph;
    Devices[2] = {};
    Devices[2].DeviceType = "QMA26";
    Devices[2].DeviceWindow = &analyzer;
    Devices[2].DeviceWindowOpen = -1;
    Devices[5].DeviceType = "ZI640";
    Devices[5].DeviceWindow = &ph;
    Devices[5].DeviceWindowOpen = -1;
    Devices[5].LogRequest = -1;

    Global::ResizeSelectedDeviceWindow(2);
    EXPECT_EQ(analyzer.Width(), 9500);
    EXPECT_EQ(analyzer.Height(), 3460);
    Global::ResizeSelectedDeviceWindow(5);
    EXPECT_EQ(ph.Height(), 5900);
    EXPECT_EQ(ph.height(), 393);  // whole pixels on screen

    Devices[5].DeviceWindowOpen = 0;  // logging on but the window flag clear: no grid
    Global::ResizeSelectedDeviceWindow(5);
    EXPECT_EQ(ph.Height(), 3110);
    EXPECT_THROW(Global::ResizeSelectedDeviceWindow(7), std::runtime_error);
    Devices[2].DeviceWindow = Devices[5].DeviceWindow = nullptr;
}
