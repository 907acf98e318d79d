// The program password's storage and the day's service code.
#include <QCheckBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QMessageAuthenticationCode>
#include <QPushButton>

#include "MainWindowFixture.h"
#include "app/PassTest.h"
#include "app/Password.h"
#include "app/PasswordDialogs.h"

using PasswordStoreTest = MainWindowTest;

// The salt goes in as hex digits and the key comes out as 64 lowercase hex digits, so "73616c74"
// stands for the four bytes of "salt". One round is a single HMAC result, two rounds add the XOR
// with the second result, and 4096 rounds run the loop at length.
TEST_F(PasswordStoreTest, KeyDerivationMatchesPublishedVectors) {
    // PBKDF2-HMAC-SHA256, password "password", salt "salt".
    EXPECT_EQ(ProgramPassword::DeriveKey("password", "73616c74", 1),
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    EXPECT_EQ(ProgramPassword::DeriveKey("password", "73616c74", 2),
              "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
    EXPECT_EQ(ProgramPassword::DeriveKey("password", "73616c74", 4096),
              "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
}

// Stores the same password twice and compares the two records, then tries near misses against the
// second one.
TEST_F(PasswordStoreTest, StoredAsASaltedHashOnly) {
    EXPECT_FALSE(ProgramPassword::IsChosen(Db()));
    // With no password chosen, even an empty text has to be refused, or an unset program would
    // open on a bare OK.
    EXPECT_FALSE(ProgramPassword::Verify(Db(), ""));
    ProgramPassword::Store(Db(), "Tank 7", false);
    const auto first = ProgramPassword::Load(Db());
    ASSERT_TRUE(first);
    // 64 hex digits are the 32 bytes of a SHA-256 sized key, whatever the length of the password.
    EXPECT_EQ(first->Hash.size(), 64u);
    EXPECT_EQ(first->Hash.find("Tank"), std::string::npos);
    // The same text again: the record must still differ, which shows that a new salt is drawn at
    // each of the two calls and goes into the hash.
    ProgramPassword::Store(Db(), "Tank 7", false);
    const auto second = ProgramPassword::Load(Db());
    EXPECT_NE(first->Salt, second->Salt);
    EXPECT_NE(first->Hash, second->Hash);
    // The first element names std::pair and the others take their type from it. Capitals and a
    // trailing space count, so the typed text is neither trimmed nor folded to one case before it
    // is hashed.
    for (auto [typed, ok] : {std::pair{"Tank 7", true}, {"tank 7", false}, {"Tank 7 ", false}, {"", false}}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(ProgramPassword::Verify(Db(), typed), ok);
    }
    // One row only, whatever the number of changes.
    auto db = Platform::Database::Open(Db());
    EXPECT_EQ(db->Query("SELECT count(*) FROM ProgramPassword")[0][0].ToInt(), 1);
}

TEST_F(PasswordStoreTest, DailyServiceCodeNeedsTheSettingAndItsSecret) {
    const Platform::LocalDateTime today{2026, 12, 12, 9, 30, 0, 0};
    // Midnight is the first moment of the next day, so together with 23:59 below it pins the
    // change of code to the change of date.
    const Platform::LocalDateTime tomorrow{2026, 12, 13, 0, 0, 0, 0};
    const long long code = ProgramPassword::ServiceCodeFor("s3cret-key", today);
    EXPECT_EQ(code, ProgramPassword::ServiceCodeFor("s3cret-key", {2026, 12, 12, 23, 59, 0, 0}));
    // Codes are numbers below 1,000,000, so two different days or secrets can happen to share one.
    // The inputs here are fixed, which keeps the result the same at each run; after changing a
    // date or a secret, check that the codes still differ.
    EXPECT_NE(code, ProgramPassword::ServiceCodeFor("s3cret-key", tomorrow));
    EXPECT_NE(code, ProgramPassword::ServiceCodeFor("other-key", today));
    const std::string c = std::to_string(code);

    // The ini member is a bare pointer. For the rows that turn the code on it points into the
    // string "on", which therefore has to be declared before the table and stay unchanged while
    // the table is used.
    struct Case {
        const char* ini;
        std::string typed;
        bool accepted;
    };
    const std::string on = "[Manufacturer]\nServiceCode=1\nServiceSecret=s3cret-key\n";
    // Both the setting and a secret are needed. With a code of 4821, " 4821 " and "4821.9" would
    // be taken, while 4822, the next day's code, an empty text and texts that are no number are
    // refused.
    const std::vector<Case> cases = {
        {"", c, false},                                               // off by default
        {"[Manufacturer]\nServiceCode=1\n", c, false},                // no secret
        {"[Manufacturer]\nServiceCode=0\nServiceSecret=s3cret-key\n", c, false},
        {on.c_str(), c, true},
        {on.c_str(), " " + c + " ", true},
        {on.c_str(), c + ".9", true},                                 // the fraction is dropped
        {on.c_str(), std::to_string(code + 1), false},
        {on.c_str(), std::to_string(ProgramPassword::ServiceCodeFor("s3cret-key", tomorrow)), false},
        {on.c_str(), "", false},
        {on.c_str(), "12ab", false},
        {on.c_str(), "nan", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.ini) + " / " + k.typed);
        // The file is rewritten before each call, so the answer must come from the ini as it
        // stands now and not from an earlier reading. The day is passed in as an argument, so no
        // clock is set here.
        folder.WriteFile("kv41700.ini", k.ini);
        EXPECT_EQ(ProgramPassword::IsDailyServiceCode(k.typed, folder.File("kv41700.ini"), today), k.accepted);
    }
}

// The day's code as the README and docs/deviations.md tell whoever services a
// site to make it: the first six bytes of HMAC-SHA256 of the date "YYYYMMDD"
// keyed with the secret, as one number modulo 1,000,000. The start-up prompt
// takes it only while kv41700.ini turns the code on.
TEST_F(PasswordStoreTest, TheDaysCodeIsMadeAsTheReadmeTellsAndThePromptTakesItOnlyWhenOn) {
    // The refusal in the first pass shows a message taken from the language texts.
    LoadTexts();
    TestSupport::ScopedManualClock clock;
    // The prompt is given no date, so the manual clock supplies it: 4 March 2026 becomes
    // "20260304" in the message below.
    clock.SetNow({2026, 3, 4, 8, 15, 0, 0});
    ProgramPassword::Store(Db(), "secret", false);
    // Qt takes the message first and the key second; swapping them gives another code.
    const QByteArray mac = QMessageAuthenticationCode::hash("20260304", "service key", QCryptographicHash::Sha256);
    unsigned long long n = 0;
    // The first byte ends up highest: bytes 01 02 would make 258. The cast matters because the
    // array holds plain char, and a negative one would set the upper bits of n. Six bytes fill 48
    // bits, so nothing overflows.
    for (int i = 0; i < 6; ++i) n = (n << 8) | static_cast<unsigned char>(mac[i]);
    // The number is written without leading zeros, so a code can have fewer than six digits.
    const std::string code = std::to_string(n % 1000000ULL);
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "turned on" : "off");
        folder.WriteFile("kv41700.ini", on ? "[Manufacturer]\nServiceCode=1\nServiceSecret=service key\n" : "[General]\n");
        // Cleared in each pass so that the count below belongs to this dialog alone.
        boxes.shown.clear();
        PassTest dialog;
        dialog.txtPassword->setText(QString::fromStdString(code));
        dialog.cmdOK->click();
        // While the code is off it is handled like a wrong password: one message, and the dialog
        // goes on waiting.
        EXPECT_EQ(dialog.Result(), on ? PassTest::Outcome::Accepted : PassTest::Outcome::Waiting);
        EXPECT_EQ(boxes.shown.size(), on ? 0u : 1u);
    }
}

TEST_F(PasswordStoreTest, RememberCheckBoxSkipsTheQuestionNextTime) {
    LoadTexts();
    ProgramPassword::Store(Db(), "secret", false);
    {
        PassTest dialog;
        dialog.txtPassword->setText("wrong");
        // The box is ticked once and stays ticked for the second try, so the two tries differ just
        // in the password.
        dialog.chkRemember->setChecked(true);
        dialog.cmdOK->click();  // a wrong password remembers nothing
        EXPECT_EQ(dialog.Result(), PassTest::Outcome::Waiting);
        EXPECT_TRUE(dialog.txtPassword->text().isEmpty());
        EXPECT_FALSE(ProgramPassword::Load(Db())->Remember);
        dialog.txtPassword->setText("secret");
        dialog.cmdOK->click();
        EXPECT_EQ(dialog.Result(), PassTest::Outcome::Accepted);
    }
    EXPECT_TRUE(ProgramPassword::Load(Db())->Remember);
    // The one message comes from the wrong try; the accepted one shows none.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].style, Platform::MbCritical);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(PasswordDialogs::TxtWrongPassword));
}

TEST_F(PasswordStoreTest, ChangeDialogRefusesUntilEverythingIsRight) {
    LoadTexts();
    // The code below is worked out from Platform::Now() and checked again when OK is clicked. The
    // held clock keeps both on the same day, even if the test runs over midnight.
    TestSupport::ScopedManualClock clock;
    // Stored as remembered, so that the last check can tell whether a change keeps that state.
    ProgramPassword::Store(Db(), "old", true);
    folder.WriteFile("kv41700.ini", "[Manufacturer]\nServiceCode=1\nServiceSecret=k\n");
    struct Step {
        std::string oldText, newText, confirm;
        int message;  // text of the refusal, 0 when saved
    };
    const std::string serviceCode = std::to_string(ProgramPassword::ServiceCodeFor("k", Platform::Now()));
    // The saving step has to come last, because after it "old" is no longer the password. Two
    // empty texts do match each other, so that step must be refused for being empty; "new" and
    // "New" differ by their capital alone.
    const std::vector<Step> steps = {
        {"wrong", "new", "new", PasswordDialogs::TxtWrongPassword},
        {"old", "", "", PasswordDialogs::TxtEmpty},
        {"old", "new", "New", PasswordDialogs::TxtMismatch},
        {serviceCode, "new", "new", 0},  // the day's service code stands for the current password
    };
    // One dialog serves all four steps, so a refusal must leave it usable for the next try.
    Password dialog(Password::Mode::Change);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.newText + "/" + s.confirm);
        boxes.shown.clear();
        dialog.txtOld->setText(QString::fromStdString(s.oldText));
        dialog.txtNew->setText(QString::fromStdString(s.newText));
        dialog.txtConfirm->setText(QString::fromStdString(s.confirm));
        dialog.cmdOK->click();
        EXPECT_EQ(dialog.Saved(), s.message == 0);
        if (s.message) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(s.message));
            // A refusal must leave the stored password as it was.
            EXPECT_TRUE(ProgramPassword::Verify(Db(), "old"));
        }
    }
    EXPECT_TRUE(ProgramPassword::Verify(Db(), "new"));
    EXPECT_FALSE(ProgramPassword::Verify(Db(), "old"));
    EXPECT_TRUE(ProgramPassword::Load(Db())->Remember);  // a change keeps the remembered state
}
