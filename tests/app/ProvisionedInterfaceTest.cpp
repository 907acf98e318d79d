// The interface that provisioning sets is stored with the site: the real
// program provisioned with `-C` and killed at once, before any orderly exit,
// starts again on the remote unit it was given, not on the local line.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include "TestSupport.h"
#include "app/ProgramPassword.h"
#include "platform/Database.h"
#include "platform/Trace.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"

namespace {

// The provisioned devices stored (the last step of provisioning); false while
// the database is busy with the program's own writes.
bool DevicesStored(const std::string& location, long long count) {
    try {
        auto db = Registry::OpenNetworkDatabase();
        const auto rows = db->Query("SELECT count(*) FROM Network WHERE Location = ? AND configured = -1", {location});
        return !rows.empty() && rows[0][0].ToInt() == count;
    } catch (const Platform::DbError&) {
        Trace::GaveUp("reading the database the program writes");
        return false;  // locked by the program's write: asked again
    }
}

}  // namespace

TEST(ProvisioningProgram, ProvisionedInterfaceSurvivesAKill) {
    struct Case {
        const char* what;
        const char* gprs;
        int stored;  // rsinterface
        int16_t commMode, celvoxLink;
    };
    const Case cases[] = {
        {"the remote unit over a dial-up modem", "0", 4, 2, -1},
        {"the remote unit over GPRS", "1", 5, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempProgramFolder folder;
        folder.WriteFile("kv41700.ini", "[General]\nDictionary=1\n");
        ProgramPassword::Store(folder.File("Network.mdb"), "site", true);
        {
            auto db = Registry::OpenNetworkDatabase();
            db->Execute("UPDATE NetConfig SET rsinterface = 0");  // the local RS-232 line
        }
        folder.WriteFile("site.ini", std::string("[Connection]\nBaudRate=9600\nPasswordOn=0\nPassword=\nGPRS=") +
                                         c.gprs + "\nGPRSCall=0\n[Location]\nName=Hill Station\n" +
                                         "[Network]\nDevice1=5,0\nDevice2=7,0\n");

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV41700_HOME", QString::fromStdString(folder.Path()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(QString::fromStdString(TestSupport::BuiltProgram("kv41700")),
                      {"-C", QString::fromStdString(folder.File("site.ini"))});
        ASSERT_TRUE(program.waitForStarted(30000));
        const QDeadlineTimer limit(60000);
        bool stored = false;
        while (!(stored = DevicesStored("Hill Station", 2)) && !limit.hasExpired() &&
               program.state() == QProcess::Running)
            program.waitForFinished(20);
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
        // Killed right after the site is stored: nothing of an orderly exit runs.
        ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
        ASSERT_TRUE(program.waitForFinished(30000));
        ASSERT_TRUE(stored) << "the site was not provisioned";

        auto db = Registry::OpenNetworkDatabase();
        EXPECT_EQ(db->Query("SELECT rsinterface FROM NetConfig ORDER BY rowid LIMIT 1")[0][0].ToInt(), c.stored);
        // The program's start-up reads it back as the interface provisioned.
        CommMode = 0;
        CelvoxLink = 0;
        Global::LoadNetConfig();
        EXPECT_EQ(CommMode, c.commMode);
        EXPECT_EQ(CelvoxLink, c.celvoxLink);
    }
}
