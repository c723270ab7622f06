// The harbor program seen from outside: it shows its window and ends cleanly, or with a display
// it cannot reach says so in one line; its RegServer and UnregServer switches install the
// desktop entry and the "*.onyx2" MIME type into a data folder and remove them again.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "Support.h"
#include "app/Registration.h"

using app::DesktopRegistration;

namespace {

QString LineStarting(const QString& text, const QString& key)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(key)) {
            return line;
        }
    }
    return QString();
}

// Sets name to value, or unsets it for a null value.
void SetEnv(const char* name, const QByteArray& value)
{
    if (value.isNull()) {
        qunsetenv(name);
    } else {
        qputenv(name, value);
    }
}

// What harbor wrote to its output (and its errors), or "failed" where it crashed, hung or ended
// with another code.
QByteArray RunHarbor(const QProcessEnvironment& environment, const QStringList& arguments, int code,
                     bool errors = true)
{
    QProcess harbor;
    harbor.setProcessEnvironment(environment);
    harbor.start(QStringLiteral(HARBOR_PROGRAM), arguments);
    const bool ended = harbor.waitForFinished(60000) && harbor.exitStatus() == QProcess::NormalExit;
    const QByteArray output =
        harbor.readAllStandardOutput() + (errors ? harbor.readAllStandardError() : QByteArray());
    return ended && harbor.exitCode() == code ? output : "failed: " + output;
}

} // namespace

class tst_HarborProgram : public QObject {
    Q_OBJECT

private slots:
    void start();
    void registerThenUnregister();
    void execLine();
    void registerFailsWhereNothingCanBeWritten();
    void userDataHome();
};

// Settings, session, the window shown, then its own Exit through the message loop (the
// start-up benchmark's hook) and the teardown; with a display named but out of reach, the
// window system refuses and the program says so.
void tst_HarborProgram::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("HARBOR_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QCOMPARE(RunHarbor(environment, {}, 0, false), QByteArray("shown\n"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
    const QByteArray says = RunHarbor(environment, {}, 1);
    QVERIFY2(says.count('\n') == 1 && says.contains("cannot be reached") &&
                 says.contains("harbor --headless"),
             says.constData());
}

void tst_HarborProgram::registerThenUnregister()
{
    QTemporaryDir data;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    // The switch's one line of output.
    const auto run = [&](const QString& argument) {
        const QByteArray output = RunHarbor(environment, {argument}, 0);
        return output.count('\n') == 1 ? output : "failed: " + output;
    };
    const QString entryPath = data.filePath("applications/harbor.desktop");
    const QString packagePath = data.filePath("mime/packages/harbor-onyx2.xml");
    const QString mimeType = data.filePath("mime/text/x-onyx2.xml");
    const bool mimeTool =
        !QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty();

    QByteArray output = run(QStringLiteral("/RegServer"));
    QVERIFY2(output.startsWith("harbor: registered ") && output.contains(entryPath.toUtf8()) &&
                 output.contains(packagePath.toUtf8()),
             output.constData());
    const QString entry = QString::fromUtf8(qt_test::ReadAll(entryPath));
    QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The entry starts this very program, wherever it lies.
    const QString program = QFileInfo(QStringLiteral(HARBOR_PROGRAM)).canonicalFilePath();
    QCOMPARE(LineStarting(entry, "TryExec="), "TryExec=" + program);
    QVERIFY(LineStarting(entry, "Exec=").endsWith(QStringLiteral(" %f")));
    QCOMPARE(LineStarting(entry, "MimeType="), QStringLiteral("MimeType=text/x-onyx2;"));
    QCOMPARE(LineStarting(entry, "Type="), QStringLiteral("Type=Application"));
    // Harbor's own icon, the SVG beside the program, which Qt draws as the window's icon.
    const QString icon = QFileInfo(program).absolutePath() + QStringLiteral("/harbor.svg");
    QCOMPARE(LineStarting(entry, "Icon="), "Icon=" + icon);
    QVERIFY(!QIcon(icon).pixmap(QSize(32, 32)).isNull());
    QVERIFY(!entry.contains(QLatin1Char('@')));
    const QByteArray package = qt_test::ReadAll(packagePath);
    QVERIFY(package.contains("<glob pattern=\"*.onyx2\"/>"));
    QCOMPARE(package, qt_test::ReadAll(HARBOR_SOURCE_DIR "/resources/desktop/harbor-onyx2.xml"));
    // Where the desktop's tool is installed, the MIME database knows the type afterwards.
    if (mimeTool) {
        QVERIFY(QFileInfo::exists(mimeType) && output.contains("update-mime-database"));
    }
    // No temporary file is left behind.
    const QDir applications(data.filePath("applications"));
    QCOMPARE(applications.entryList(QDir::Files),
             QStringList({"harbor.desktop"}) + applications.entryList({"*.cache"}, QDir::Files));

    output = run(QStringLiteral("-unregserver"));
    QVERIFY2(output.startsWith("harbor: unregistered: removed ") &&
                 output.contains(entryPath.toUtf8()),
             output.constData());
    QVERIFY(!QFileInfo::exists(entryPath) && !QFileInfo::exists(packagePath));
    QVERIFY(!mimeTool || !QFileInfo::exists(mimeType));
    // A second removal finds nothing and still succeeds.
    output = run(QStringLiteral("-unregserver"));
    QVERIFY2(output.contains("nothing to remove"), output.constData());
}

// The program's path as the Exec key needs it: quoted where it holds a blank or a character
// that quoting must escape (doubled once more for the key's own escapes), '%' doubled.
void tst_HarborProgram::execLine()
{
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/lib/harbor/harbor", "Exec=/usr/lib/harbor/harbor %f"},
        {"/opt/my apps/harbor", "Exec=\"/opt/my apps/harbor\" %f"},
        {"/opt/a$b/harbor", "Exec=\"/opt/a\\\\$b/harbor\" %f"},
        {"/opt/a\"b/harbor", "Exec=\"/opt/a\\\\\"b/harbor\" %f"},
        {"/opt/a\\b/harbor", "Exec=\"/opt/a\\\\\\\\b/harbor\" %f"},
        {"/opt/100%/harbor", "Exec=/opt/100%%/harbor %f"}};
    for (const auto& [program, exec] : cases) {
        const std::string entry = DesktopRegistration::DesktopEntry(program);
        QCOMPARE(LineStarting(QString::fromStdString(entry), "Exec="), QString::fromLatin1(exec));
    }
}

void tst_HarborProgram::registerFailsWhereNothingCanBeWritten()
{
    QTemporaryDir data;
    // A file stands where the applications folder should go.
    QFile blocker(data.filePath("applications"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const DesktopRegistration registration(data.path().toStdString(), "/opt/harbor/harbor");
    std::string report;
    QCOMPARE(registration.Register(report), 1);
    QVERIFY2(report.rfind("RegServer failed: cannot make", 0) == 0, report.c_str());

    const DesktopRegistration nowhere("", "/opt/harbor/harbor");
    QCOMPARE(nowhere.Register(report), 1);
    QCOMPARE(nowhere.Unregister(report), 1);
}

// $XDG_DATA_HOME when it is absolute, else ~/.local/share, else nothing.
void tst_HarborProgram::userDataHome()
{
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME"); // null when unset
    const QByteArray oldHome = qgetenv("HOME");
    const struct {
        QByteArray xdg, home;
        const char* expected;
    } cases[] = {{"/data", "/home/u", "/data"},
                 {"data", "/home/u", "/home/u/.local/share"},
                 {QByteArray(), "/home/u", "/home/u/.local/share"},
                 {QByteArray(), QByteArray(), ""}};
    for (const auto& row : cases) {
        SetEnv("XDG_DATA_HOME", row.xdg);
        SetEnv("HOME", row.home);
        const std::string found = DesktopRegistration::UserDataHome();
        SetEnv("XDG_DATA_HOME", oldXdg);
        SetEnv("HOME", oldHome);
        QCOMPARE(found, std::string(row.expected));
    }
}

QTEST_MAIN(tst_HarborProgram)
#include "tst_harborprogram.moc"
