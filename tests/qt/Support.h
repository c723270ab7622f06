// What the Qt tests share: a scripted stand-in for the person, a window object that records
// its messages, a folder with a scenario and settings for the simulated library, and the
// dialog made on it in its real window.
#pragma once

#include <QtTest>
#include <QtWidgets>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "session/BrickSession.h"
#include "ui/TestClientDialog.h"
#include "ui/qt/Answerer.h"
#include "ui/qt/DialogWindow.h"
#include "ui/qt/QtHelpViewer.h"
#include "ui/qt/QtHost.h"
#include "window/Window.h"

namespace qt_test {

// Answers from the queues answers and files, filled in advance, and records every question and
// file dialog, with the thread it came on; with nothing queued a question is answered No and a
// file dialog cancelled (null path).
class ScriptedAnswerer final : public ui::Answerer {
public:
    struct Asked {
        QWidget* owner;
        QString caption, text;
    };
    struct FileDialog {
        QWidget* owner;
        FileDialogKind kind;
        QString initialName;
        QStringList filters;
        QString folder;
    };

    void QueueAnswer(bool yes) { answers << (yes ? window::Answer::Yes : window::Answer::No); }

    bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) override
    {
        return AskYesNoCancel(owner, caption, text) == window::Answer::Yes;
    }
    window::Answer AskYesNoCancel(QWidget* owner, const QString& caption,
                                  const QString& text) override
    {
        threads.push_back(QThread::currentThread());
        questions.push_back({owner, caption, text});
        return answers.isEmpty() ? window::Answer::No : answers.takeFirst();
    }
    void ShowMessage(QWidget*, const QString&, const QString&) override
    {
        threads.push_back(QThread::currentThread());
    }
    QString ChooseFile(QWidget* owner, FileDialogKind kind, const QString& initialName,
                       const QStringList& filters, const QString& folder) override
    {
        threads.push_back(QThread::currentThread());
        fileDialogs.push_back({owner, kind, initialName, filters, folder});
        return files.isEmpty() ? QString() : files.takeFirst();
    }

    std::vector<Asked> questions;
    std::vector<FileDialog> fileDialogs;
    std::vector<QThread*> threads;
    QList<window::Answer> answers;
    QStringList files;
};

// Records every message it receives and every one handed back undelivered.
class RecordingObject final : public window::WindowObject {
public:
    struct Received {
        window::Message message;
        window::WParam wParam;
        window::LParam lParam;
    };

    bool OnMessage(window::Message message, window::WParam wParam, window::LParam lParam,
                   window::LResult& result) override
    {
        received.push_back({message, wParam, lParam});
        result = 0;
        return true;
    }
    void OnUndelivered(window::Message message, window::WParam wParam,
                       window::LParam lParam) override
    {
        undelivered.push_back({message, wParam, lParam});
    }
    int count(window::Message message) const
    {
        return int(std::count_if(received.begin(), received.end(),
                                 [message](const Received& r) { return r.message == message; }));
    }

    std::vector<Received> received, undelivered;
};

// The dialog in its real window, made as the program makes it, on a folder with the scenario
// (set as TESSEL_SIM) and a harbor.ini that loads the simulated library; the dialog's command
// line names a program in the folder, so the settings are found. What the file dialogs
// remember goes below its "state" folder.
class Rig {
public:
    Rig(const QByteArray& scenario, const QByteArray& ports, const QByteArray& options = {})
    {
        qputenv("TESSEL_SIM", writeFile("scenario.sim", scenario).toLocal8Bit());
        qputenv("XDG_STATE_HOME", filePath(QStringLiteral("state")).toUtf8());
        writeFile("harbor.ini", "[PATHS]\nDLL=" HARBOR_SIM_DIR
                                "/\n[DEBUG]\nMEMFILES=TRUE\n[PORTS]\n" +
                                    ports + "\n[OPTIONS]\n" + options + "\n");
    }

    QString filePath(const QString& name) const { return dir.filePath(name); }
    std::string commandLine() const { return '"' + filePath("harbor").toStdString() + '"'; }
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(bytes);
        }
        return file.fileName();
    }
    // A new host with the answerer, the dialog gone.
    void newHost()
    {
        dialog.reset();
        host = std::make_unique<ui::QtHost>(HARBOR_SOURCE_DIR "/resources/help/");
        host->SetAnswerer(&answerer);
    }
    // A new host and dialog, with script opened at start-up when not empty; false when the
    // library or the window is missing.
    bool open(const QString& script = {})
    {
        newHost();
        const std::string commandLine =
            this->commandLine() + (script.isEmpty() ? "" : ' ' + script.toStdString());
        dialog = std::make_unique<ui::TestClientDialog>(*host, commandLine.c_str());
        // As the program does: the record and the help viewer go to the host before Create.
        host->SetRecord(&dialog->record());
        dialog->SetHelpViewer(&host->helpViewer());
        return dialog->session()->libraryLoaded() && dialog->Create() && window()->isVisible();
    }
    ui::DialogWindow* window() const
    {
        return host->dialogWindow(dialog ? dialog->handle() : threadWindow.load());
    }
    template <class Widget> Widget* control(int id) const
    {
        return qobject_cast<Widget*>(window()->control(id));
    }
    QPlainTextEdit* editor() const { return control<QPlainTextEdit>(ui::IdEditor); }
    QString status() const { return control<QPlainTextEdit>(ui::IdStatusBox)->toPlainText(); }
    // Clicks the button; false when it is missing or disabled.
    bool click(int id) const
    {
        auto* button = control<QAbstractButton>(id);
        const bool usable = button != nullptr && button->isEnabled();
        if (usable) {
            button->click();
        }
        return usable;
    }
    void setScript(const QString& text, int source) const
    {
        editor()->setPlainText(text);
        control<QComboBox>(ui::IdSourceList)->setCurrentIndex(source);
    }
    // The trigger of the menu item.
    void menu(int id) const { window()->menuAction(id)->trigger(); }

    QTemporaryDir dir;
    ScriptedAnswerer answerer;
    std::unique_ptr<ui::QtHost> host;
    std::unique_ptr<ui::TestClientDialog> dialog;
    // The window of a dialog made on a thread of its own, not in dialog.
    std::atomic<window::WindowHandle> threadWindow{window::kNoWindow};
};

inline constexpr const char* kFastLink = "link-time = 0\n";
inline constexpr const char* kUsbPort = "USB=KIVOTOWER1\n";
// 20 milliseconds a command on one tower with its brick.
inline constexpr const char* kSlowDownload =
    "link-time = 20\n[brick onyx2]\ntype = onyx2\n[port KIVOTOWER1]\n";
// Ample for any report of the simulated library, even under the sanitizers; reaching it means
// the report never came.
inline constexpr int kReportMs = 30000;

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A shipped scenario of resources/scenarios: tests.sim has no link time and an Onyx2 brick
// behind a USB tower and a serial one.
inline QByteArray Scenario(const char* name = "tests.sim")
{
    return ReadAll(QStringLiteral(HARBOR_SOURCE_DIR "/resources/scenarios/") + QLatin1String(name));
}

// A program object of count sound commands; downloaded as BIN source it needs no translation.
inline QString SoundProgram(int count)
{
    return "tobj 1 6 program\ntask 0\n" + QStringLiteral("cmd 20 04\n").repeated(count) + "end\n";
}

} // namespace qt_test
