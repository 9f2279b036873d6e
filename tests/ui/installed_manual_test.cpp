// Help -> Contents on a real installation: this build tree installed into a prefix of the test's
// own, as `make install PREFIX=DIR` does, and the window run from that prefix's bin folder.
#include <QtTest>

#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "ui_test_support.h"

using namespace rastrum;
using namespace rastrum::ui;
using namespace rastrum::ui::testing;

class InstalledManualTest : public QObject {
    Q_OBJECT

private slots:
    void contentsOpensTheInstalledManual();
};

void InstalledManualTest::contentsOpensTheInstalledManual() {
    const rastrum::testing::TempDir prefix;
    ::unsetenv("DESTDIR");
    const rastrum::testing::ToolRun install =
        rastrum::testing::RunTool(RASTRUM_CMAKE, {"--install", RASTRUM_BUILD_DIR, "--prefix", prefix.Path().string()});
    QVERIFY2(install.exitCode == 0, (install.output + install.errors).c_str());
    QVERIFY(QFileInfo(QString::fromStdString(prefix.File("bin/rastrum"))).isExecutable());

    WindowRig rig;
    rig.programDirectory = prefix.File("bin") + "/";  // where the installed program runs from
    MainWindow& window = rig.Open();
    window.contentsAction->trigger();
    QCOMPARE(rig.messages.shown, std::vector<Message>{});
    QCOMPARE(rig.urls.opened,
             std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(prefix.File("share/doc/rastrum/index.html")))});
}

QTEST_MAIN(InstalledManualTest)
#include "installed_manual_test.moc"
