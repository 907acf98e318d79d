/*
 * Covers the NetConfig row, which holds the communication settings, and the lookup of type and
 * model pairs in ApplicationConfig. The stored interface number packs two settings, the mode and
 * the Celvox flag, so its mapping is tested by itself first. Loading and saving both work on the
 * first row by id and pass through global variables, which the fixture clears beforehand.
 */
#include "RegistryFixture.h"

namespace {

class NetConfigStore : public RegistryTest {
protected:
    // The globals outlive a single test. Clearing them after the base set-up means that a value
    // seen after a load came from the database.
    void SetUp() override {
        RegistryTest::SetUp();
        ComPort = 0;
        BaudRate = 0;
        CelvoxLinkPassword.clear();
        CelvoxLinkPasswordOn = AutoRetry = WorkOnline = AskFileName = 0;
        TempUnitText.clear();
    }
    // The tests pick columns by position: 0 is com, 2 rsinterface, 3 the password, 6 WorkOnline
    // and 8 tempUnit. The table must hold a row, since the first result is taken without a check.
    Platform::DbRow StoredRow() {
        return Db()->Query("SELECT com, baudrate, rsinterface, CelvoxPwd, EnablePwd, AutoRetry, WorkOnline, "
                           "AskFileName, tempUnit FROM NetConfig ORDER BY id LIMIT 1")[0];
    }
};

}  // namespace

TEST(CommModeMapping, StoredFormAndBack) {
    struct Case {
        int16_t stored, commMode, celvox, storedAgain;
    };
    // Stored 4 splits into mode 2 with the flag set, while stored 2 is the same mode without it,
    // so the flag is needed to get back to the right number. Stored 5 keeps its mode and sets the
    // flag too. The unlisted 7 passes through unchanged.
    const Case cases[] = {
        {0, 0, 0, 0}, {1, 1, 0, 1}, {2, 2, 0, 2}, {3, 3, 0, 3}, {4, 2, -1, 4}, {5, 5, -1, 5}, {7, 7, 0, 7},
    };
    for (const auto& c : cases) {
        const auto m = Registry::ModeFromStored(c.stored);
        EXPECT_EQ(m.CommMode, c.commMode) << c.stored;
        EXPECT_EQ(m.CelvoxLink, c.celvox) << c.stored;
        EXPECT_EQ(Registry::StoredMode(m.CommMode, m.CelvoxLink), c.storedAgain) << c.stored;
    }
    EXPECT_EQ(Registry::StoredMode(3, -1), 4);  // the cellular-unit flag wins over any mode but GPRS
}

TEST_F(NetConfigStore, FirstRowLoadsAndSavesBack) {
    // The NULL password must load as an empty text, and interface 4 must come apart into the
    // remote-modem mode and a flag of -1.
    Db()->Execute("UPDATE NetConfig SET com=3, baudrate=19200, rsinterface=4, CelvoxPwd=NULL, EnablePwd=-1, "
                  "AutoRetry=-1, WorkOnline=0, AskFileName=-1, tempUnit=2");
    Db()->Execute("INSERT INTO NetConfig (id, com) VALUES (2, 8)");
    Global::LoadNetConfig();
    EXPECT_EQ(ComPort, 3);
    EXPECT_EQ(BaudRate, 19200);
    EXPECT_EQ(CommMode, CommModes::RemoteModem);
    EXPECT_EQ(CelvoxLink, -1);
    EXPECT_EQ(CelvoxLinkPassword, "");
    EXPECT_EQ(CelvoxLinkPasswordOn, -1);
    EXPECT_EQ(AutoRetry, -1);
    EXPECT_EQ(WorkOnline, 0);
    EXPECT_EQ(AskFileName, -1);
    EXPECT_EQ(TempUnit, 2);
    EXPECT_EQ(TempUnitText, "°C");

    CelvoxLinkPassword = "secret";
    // Only the number is changed here. The text is worked out again by the load at the end, which
    // turns unit 1 into °F.
    TempUnit = 1;
    Global::SaveNetConfig();
    const auto row = StoredRow();
    EXPECT_EQ(row[0].ToInt(), 3);
    EXPECT_EQ(row[2].ToInt(), 4);
    EXPECT_EQ(row[3].ToText(), "secret");
    EXPECT_EQ(row[6].ToInt(), 0);
    EXPECT_EQ(row[8].ToInt(), 1);
    EXPECT_EQ(Db()->Query("SELECT com FROM NetConfig WHERE id=2")[0][0].ToInt(), 8);  // only the first row
    Global::LoadNetConfig();
    EXPECT_EQ(TempUnitText, "°F");
}

TEST_F(NetConfigStore, EmptyTableLeavesInitialValuesAndWritesNothing) {
    Db()->Execute("DELETE FROM NetConfig");
    Global::LoadNetConfig();
    EXPECT_EQ(ComPort, 0);
    EXPECT_EQ(BaudRate, 0);
    EXPECT_EQ(CommMode, CommModes::RS485);
    EXPECT_EQ(TempUnitText, "");
    ComPort = 4;
    // Saving edits a row that exists and does not insert one, so the table stays empty even though
    // ComPort was changed.
    Global::SaveNetConfig();
    EXPECT_EQ(CountRows("NetConfig"), 0);
}

TEST_F(NetConfigStore, ShippedRowGivesAWorkingConfiguration) {
    Global::LoadNetConfig();
    EXPECT_EQ(ComPort, 1);
    EXPECT_EQ(BaudRate, 9600);
    EXPECT_EQ(CommMode, CommModes::RS485);
    EXPECT_EQ(TempUnitText, "°C");
}

TEST_F(NetConfigStore, ModelAndVariantMustBothMatch) {
    struct Case {
        const char *type, *model;
        int16_t known;
    };
    // The comparison is exact: a lower-case type or a trailing blank finds nothing. A known type
    // is not enough either, as ZI640 with 524 shows.
    const Case cases[] = {
        {"ZI640", "523", -1}, {"ZI810", "224", -1}, {"UE54_", "223", -1}, {"DI671", "910", -1},
        {"UE53_", "224", -1}, {"ZI640", "524", 0},  {"zi640", "523", 0},  {"ZI640 ", "523", 0},
        {"UE53_", "226", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Global::IsModelInAppConfig(c.type, c.model), c.known) << c.type << "/" << c.model;
    Db()->Execute("DELETE FROM ApplicationConfig");
    EXPECT_EQ(Global::IsModelInAppConfig("ZI640", "523"), 0);
}
