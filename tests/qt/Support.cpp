/*
 * Builds the test rig's folder and helpers: the constructor writes the scenario and a harbor.ini,
 * points TESSEL_SIM and XDG_STATE_HOME into the folder, and open() makes a fresh host and dialog
 * on it. Scenario, SoundProgram and ReadAll supply test text and file contents.
 */
#include "Support.h"

#include <cstdlib>

#include "session/BrickSession.h"
#include "ui/qt/QtHelpViewer.h"

namespace qt_test {

Rig::Rig(const std::string& scenario, const std::string& ports, const std::string& options)
{
    const QString scenarioPath = writeFile("scenario.sim", scenario.c_str());
    ::setenv("TESSEL_SIM", scenarioPath.toLocal8Bit().constData(), 1);
    qputenv("XDG_STATE_HOME", filePath(QStringLiteral("state")).toUtf8());
    const std::string settings = "[PATHS]\nDLL=" HARBOR_SIM_DIR "/\n[DEBUG]\nMEMFILES=TRUE\n"
                                 "[PORTS]\n" +
                                 ports + "\n[OPTIONS]\n" + options + "\n";
    writeFile("harbor.ini", settings.c_str());
}

QString Rig::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(filePath(name));
    // When the open fails nothing is written, but the path is still returned.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
    return file.fileName();
}

void Rig::newHost()
{
    // The old dialog goes before the host it was made on is replaced.
    dialog.reset();
    host = std::make_unique<ui::QtHost>(HARBOR_SOURCE_DIR "/resources/help/");
    host->SetAnswerer(&answerer);
}

bool Rig::open(const QString& script)
{
    newHost();
    const std::string commandLine =
        this->commandLine() + (script.isEmpty() ? "" : ' ' + script.toStdString());
    // The dialog holds the host, so the host must outlive it.
    dialog = std::make_unique<ui::TestClientDialog>(*host, commandLine.c_str());
    // As the program does: the record and the help viewer go to the host before Create.
    host->SetRecord(&dialog->record());
    dialog->SetHelpViewer(&host->helpViewer());
    // Short-circuits: Create runs only once the library loaded, and visibility is asked only after
    // Create succeeds.
    return dialog->session()->libraryLoaded() && dialog->Create() && window()->isVisible();
}

std::string Scenario(const char* name)
{
    return ReadAll(QStringLiteral(HARBOR_SOURCE_DIR "/resources/scenarios/") + QLatin1String(name))
        .toStdString();
}

std::string SoundProgram(int count)
{
    // SoundProgram(2) gives two "cmd 20 04" lines between "task 0" and "end".
    return "tobj 1 6 program\ntask 0\n" + QByteArray("cmd 20 04\n").repeated(count).toStdString() +
           "end\n";
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace qt_test
