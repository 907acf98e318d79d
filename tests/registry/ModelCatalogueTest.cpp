/*
 * Pins down the model catalogue: names, families, variant texts and window sizes for each model
 * code, and the resizing that applies those sizes to an open window. The first four tests are
 * plain tables of input and expected result and need no fixture. The last one places windows from
 * its own stack in the shared Devices table, so it resets the table at the start and takes its
 * windows out at the end.
 */
#include <QCoreApplication>

#include "RegistryFixture.h"
#include "TestDeviceWindow.h"
#include "registry/FamilyDescriptor.h"
#include "registry/ModelCatalogue.h"

TEST(ModelCatalogue, NineteenCodesWithNamesAndFamilies) {
    struct Case {
        const char *code, *name, *family;
    };
    const Case cases[] = {
        {"ZI640", " pH 640", "BasicPH"},  {"ZO642", " pH 642", "BasicPH"},
        {"UKV51", " KV 51", "BasicPH"},   {"DI671", " KV 671", "PH671"},
        {"FKV55", " KV 55", "PH671"},     {"KV676", " KV676", "PH676"},
        {"UM730", " mV 730", "ORP"},      {"UM732", " mV 732", "ORP"},
        {"UKV52", " KV 52", "ORP"},       {"ZI810", " KV 810", "Conductivity"},
        {"DA820", " KV 820", "Conductivity"}, {"VI815", " KV 815", "Conductivity"},
        {"UE53_", " KV 53", "Conductivity"},  {"UE54_", " KV 54", "Conductivity"},
        {"DO880", " KV 880", "KV880"},    {"QMA26", " QMA 26", "QMA"},
        {"QMA27", " QMA 27", "QMA"},      {"QMA28", " QMA 28", "QMA"},
        {"QMA29", " QMA 29", "QMA"},
    };
    // Adding up the families' models and comparing with the table catches a model that was added
    // to the catalogue but not listed here.
    size_t models = 0;
    for (const Registry::FamilyDescriptor* f : Registry::Families()) models += f->Models.size();
    ASSERT_EQ(models, std::size(cases));
    for (const auto& c : cases) {
        EXPECT_EQ(Global::GetModelName(c.code), c.name) << c.code;
        ASSERT_NE(Registry::FamilyOfModel(c.code), nullptr) << c.code;
        EXPECT_EQ(Registry::FamilyOfModel(c.code)->Name, c.family) << c.code;
    }
}

TEST(ModelCatalogue, NamesCompareTrimmedButFamiliesExactly) {
    struct Case {
        const char *code, *name;
    };
    // " ZI640 " gets its name because names are found by the trimmed code, while the family lookup
    // wants the exact one. Case counts for both, so "zi640" is unknown. An unknown code gives " -
    // ", not an empty text.
    const Case cases[] = {
        {" ZI640 ", " pH 640"}, {"zi640", " - "}, {"0", " - "}, {"", " - "}, {"QMA30", " - "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Global::GetModelName(c.code), c.name) << "[" << c.code << "]";
        EXPECT_EQ(Registry::FamilyOfModel(c.code), nullptr) << "[" << c.code << "]";
    }
}

TEST(ModelCatalogue, VariantTexts) {
    struct Case {
        const char *code, *variant, *text;
    };
    // A variant that belongs to the code is trimmed and gets one trailing blank: " 224 " for ZI810
    // becomes "224 ". Any other pair comes back unchanged, blanks included, as UE53_ with 224
    // shows. A code that is empty or "0" after trimming gives a single blank whatever the variant.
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
    // The grid adds 2790 to the height in both sizes: 3460 to 6250 for the QMA models and 3110 to
    // 5900 for the others. The code "0" takes the common size.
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
    // Logging on together with an open window is what asks for the grid, hence the height of 5900.
    Devices[5].LogRequest = -1;

    Global::ResizeSelectedDeviceWindow(2);
    EXPECT_EQ(analyzer.Width(), 9500);
    EXPECT_EQ(analyzer.Height(), 3460);
    Global::ResizeSelectedDeviceWindow(5);
    EXPECT_EQ(ph.Height(), 5900);
    // 5900 units at 15 to a pixel are 393.3, cut to 393. Height() still answers 5900, so the size
    // asked for is not lost to the rounding.
    EXPECT_EQ(ph.height(), 393);  // whole pixels on screen

    Devices[5].DeviceWindowOpen = 0;  // logging on but the window flag clear: no grid
    Global::ResizeSelectedDeviceWindow(5);
    EXPECT_EQ(ph.Height(), 3110);
    // Slot 7 holds no window, and that is an error here, not a silent return.
    EXPECT_THROW(Global::ResizeSelectedDeviceWindow(7), std::runtime_error);
    // Both windows die with this function, so the table must let go of them first.
    Devices[2].DeviceWindow = Devices[5].DeviceWindow = nullptr;
}
