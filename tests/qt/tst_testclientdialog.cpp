// The Tessel Test Client dialog in its real window against the simulated library, driven as
// a user drives it: what only the widgets show of its start, the file dialogs and the File
// menu, the window's mark for unsaved work and the questions before it is lost.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "Support.h"
#include "ui/qt/QtHelpViewer.h"
#include "workspace/LiveObjects.h"

using qt_test::kReportMs;

namespace {

constexpr const char* kStartScript = "program Start { main { sound 1 } }\n";

} // namespace

class tst_TestClientDialog : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void startedWindowAndFileDialogs();
    void fileMenuKeepsTheLastFiveFiles();
    void unsavedWorkIsAskedAbout_data();
    void unsavedWorkIsAskedAbout();
    void whatCountsAsAChange();
    void quittingDuringADownloadIsAsked();
    void rangeButtonsFollowTheHelpAndTheHelpSaysWhatItFound();

private:
    // script: the name of a file with kStartScript opened at start-up, when not empty.
    bool start(const std::string& scenario, const std::string& ports,
               const std::string& options = "", const QString& script = {})
    {
        rig_ = std::make_unique<qt_test::Rig>(scenario, ports, options);
        return rig_->open(script.isEmpty() ? script
                                           : rig_->folder.writeFile(script, kStartScript));
    }
    bool modified() const { return rig_->host->IsEditModified(rig_->dialog->handle(), ui::IdEditor); }
    bool marked() const { return modified() && rig_->window()->isWindowModified(); }

    std::unique_ptr<qt_test::Rig> rig_;
};

void tst_TestClientDialog::cleanup()
{
    // Reports on their way are handled first, as the running program would.
    if (rig_ && rig_->dialog && rig_->dialog->handle() != ui::kNoWindow) {
        QTRY_COMPARE_WITH_TIMEOUT(rig_->dialog->operationsInFlight(), 0, kReportMs);
    }
    rig_.reset();
    // Every workspace object and result file was given back with the session.
    QCOMPARE(workspace::LiveObjectCount(), std::int64_t(0));
}

void tst_TestClientDialog::startedWindowAndFileDialogs()
{
    QVERIFY(start(qt_test::kFastLink, "", "AUTOCLEAR=TRUE"));
    qt_test::Rig& r = *rig_;
    QCOMPARE(r.control<QComboBox>(ui::IdBrickList)->currentText(), QStringLiteral("Onyx2"));
    QCOMPARE(r.control<QComboBox>(ui::IdSourceList)->currentText(), QStringLiteral("Script"));
    QVERIFY(r.control<QAbstractButton>(ui::IdAutoClear)->isChecked());
    QVERIFY(!r.control<QAbstractButton>(ui::IdAutoRun)->isChecked());
    QCOMPARE(r.control<QLineEdit>(ui::IdStressCount)->text(), QStringLiteral("100"));
    QVERIFY(!r.control<QWidget>(ui::IdRangeShort)->isEnabled());

    // File Open asks with the dialog's filters in Qt's form ("*.*" would hide names without
    // a dot), first in the samples beside the program.
    const QByteArray settings = qt_test::ReadAll(r.folder.filePath(QStringLiteral("harbor.ini")));
    r.answerer.QueueFile(r.folder.writeFile(QStringLiteral("tune.onyx2"), "task main\r\n"));
    r.menu(ui::IdFileOpen);
    QCOMPARE(r.answerer.fileDialogs.size(), std::size_t(1));
    const auto& open = r.answerer.fileDialogs[0];
    QCOMPARE(open.kind, ui::Answerer::FileDialogKind::Open);
    QCOMPARE(open.initialName, QStringLiteral("*.onyx2"));
    QCOMPARE(open.owner, static_cast<QWidget*>(r.window()));
    QCOMPARE(open.filters,
             QStringList({"Onyx2 Files (*.onyx2)", "Text files (*.txt)", "All files (*)"}));
    QCOMPARE(open.folder, QFileInfo(QStringLiteral(HARBOR_SIM_DIR "/samples")).absoluteFilePath());
    // The next one starts in the folder last used, kept below $XDG_STATE_HOME, not in harbor.ini.
    r.menu(ui::IdFileOpen);
    QCOMPARE(r.answerer.fileDialogs.at(1).folder,
             QFileInfo(r.folder.filePath("tune.onyx2")).absolutePath());
    QVERIFY(QFileInfo::exists(r.folder.filePath(QStringLiteral("state/harbor/file-dialog-folder"))));
    QCOMPARE(qt_test::ReadAll(r.folder.filePath(QStringLiteral("harbor.ini"))), settings);

    // Opened and saved unedited, a file keeps every byte, whatever its line ends and encoding.
    for (const QByteArray& bytes :
         {QByteArray("task main\r{\r}\r"), QByteArray("\xef\xbb\xbftask main\r\n{\n}"),
          QByteArray("\xef\xbb\xbf// Gr\xfc\xdf\r\n"), QByteArray("\n\r\n\r\r\n\n")}) {
        const QString path = r.folder.writeFile(QStringLiteral("kept.onyx2"), bytes);
        r.answerer.QueueFile(path);
        r.menu(ui::IdFileOpen);
        QCOMPARE(r.window()->title(), QStringLiteral("Tessel Test Client - kept.onyx2"));
        r.menu(ui::IdFileSave);
        QCOMPARE(qt_test::ReadAll(path), bytes);
    }
}

void tst_TestClientDialog::fileMenuKeepsTheLastFiveFiles()
{
    QVERIFY(start(qt_test::kFastLink, ""));
    qt_test::Rig& r = *rig_;
    const QByteArray settings = qt_test::ReadAll(r.folder.filePath(QStringLiteral("harbor.ini")));
    const auto entries = [&r] {
        QStringList texts;
        for (int id = ui::IdRecentFile1; QAction* entry = r.window()->menuAction(id); ++id) {
            texts << entry->text();
        }
        return texts;
    };
    QCOMPARE(entries(), QStringList());

    // Opened files are listed most recent first, once each.
    const QString first = r.folder.writeFile(QStringLiteral("first.onyx2"), "// first\n");
    const QString second = r.folder.writeFile(QStringLiteral("second.onyx2"), "// second\n");
    for (const QString& path : {first, second, second}) {
        r.answerer.QueueFile(path);
        r.menu(ui::IdFileOpen);
    }
    QCOMPARE(entries(), QStringList({"&1 " + second, "&2 " + first}));

    // An entry opens its file as Open does, asking about unsaved work first.
    r.editor()->setFocus();
    QTest::keyClicks(r.editor(), "x");
    r.answerer.QueueThreeWay(ui::Answer::No);
    r.menu(ui::IdRecentFile1 + 1);
    QCOMPARE(r.answerer.questions.back().text, QStringLiteral("Save changes to second.onyx2?"));
    QCOMPARE(r.editor()->toPlainText(), QStringLiteral("// first\n"));
    QCOMPARE(entries(), QStringList({"&1 " + first, "&2 " + second}));

    // A new window finds the list in its state file, never in harbor.ini; saved files join
    // it, and it keeps five.
    QVERIFY(r.open());
    QCOMPARE(entries(), QStringList({"&1 " + first, "&2 " + second}));
    QStringList expected;
    for (int i = 1; i <= 5; ++i) {
        const QString saved = r.folder.filePath(QStringLiteral("saved%1.onyx2").arg(i));
        r.answerer.QueueFile(saved);
        r.menu(ui::IdFileSaveAs);
        expected.prepend(saved);
    }
    for (int i = 0; i < expected.size(); ++i) {
        expected[i].prepend(QStringLiteral("&%1 ").arg(i + 1));
    }
    QCOMPARE(entries(), expected);
    QVERIFY(QFileInfo::exists(r.folder.filePath(QStringLiteral("state/harbor/recent-files"))));
    QCOMPARE(qt_test::ReadAll(r.folder.filePath(QStringLiteral("harbor.ini"))), settings);
}

void tst_TestClientDialog::unsavedWorkIsAskedAbout_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("named"); // a current file, or "Untitled"
    // Each way in and each answer at least once, with and without a current file.
    const int yes = int(ui::Answer::Yes), no = int(ui::Answer::No), cancel = int(ui::Answer::Cancel);
    QTest::newRow("Escape, cancel, untitled") << "Escape" << cancel << false;
    QTest::newRow("close box, yes, untitled") << "close box" << yes << false;
    QTest::newRow("Exit, no, named") << "Exit" << no << true;
    QTest::newRow("Exit, cancel, named") << "Exit" << cancel << true;
    QTest::newRow("New, yes, named") << "New" << yes << true;
    QTest::newRow("Open, no, untitled") << "Open" << no << false;
    QTest::newRow("Open, cancel, named") << "Open" << cancel << true;
}

// An edited script is never thrown away without a question: Yes saves it (Save As without a
// current file), No lets it go, Cancel leaves everything as it was.
void tst_TestClientDialog::unsavedWorkIsAskedAbout()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, named);
    QVERIFY(start(qt_test::kFastLink, "", "", named ? QStringLiteral("start.onyx2") : QString()));
    qt_test::Rig& r = *rig_;
    const QString start = r.folder.filePath(QStringLiteral("start.onyx2"));
    QCOMPARE(r.editor()->toPlainText(), named ? QString::fromLatin1(kStartScript) : QString());
    QVERIFY(!modified() && !r.window()->isWindowModified());
    r.editor()->setFocus();
    r.editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(r.editor(), "x");
    const QString edited = r.editor()->toPlainText();
    // The desktop's mark for an edited document; the title text stays as it is.
    QVERIFY(marked());
    QCOMPARE(r.window()->title(),
             named ? QStringLiteral("Tessel Test Client - start.onyx2") : "Tessel Test Client");

    const QString saveAs = r.folder.filePath(QStringLiteral("saved.onyx2"));
    r.answerer.QueueThreeWay(ui::Answer(answer));
    if (answer == int(ui::Answer::Yes) && !named) {
        r.answerer.QueueFile(saveAs);
    }
    if (how == QLatin1String("Open")) {
        r.answerer.QueueFile(r.folder.writeFile(QStringLiteral("other.onyx2"), "other\n"));
    }
    QWidget* const owner = r.window();
    if (how == QLatin1String("Escape")) {
        QTest::keyClick(r.editor(), Qt::Key_Escape);
    } else if (how == QLatin1String("close box")) {
        r.window()->close();
    } else {
        r.menu(how == QLatin1String("Exit")  ? ui::IdFileExit
               : how == QLatin1String("New") ? ui::IdFileNew
                                             : ui::IdFileOpen);
    }
    QCOMPARE(r.answerer.questions.size(), std::size_t(1));
    QCOMPARE(r.answerer.questions[0].text, named ? QStringLiteral("Save changes to start.onyx2?")
                                                 : QStringLiteral("Save changes to Untitled?"));
    QCOMPARE(r.answerer.questions[0].owner, owner);
    // Yes wrote the text where it belongs; nothing else wrote anything.
    const bool yes = answer == int(ui::Answer::Yes);
    QCOMPARE(qt_test::ReadAll(named ? start : saveAs),
             yes ? edited.toUtf8() : QByteArray(named ? kStartScript : ""));
    const bool goesOn = answer != int(ui::Answer::Cancel);
    if (how != QLatin1String("New") && how != QLatin1String("Open")) {
        QCOMPARE(r.dialog->handle() == ui::kNoWindow, goesOn);
        QCOMPARE(r.host->QuitRequested(), goesOn);
        if (goesOn) {
            return;
        }
    } else if (goesOn) {
        QCOMPARE(r.editor()->toPlainText(), how == QLatin1String("New") ? "" : "other\n");
        QVERIFY(!modified() && !r.window()->isWindowModified());
        return;
    }
    // Cancel: the text, its mark and the current file are as they were.
    QCOMPARE(r.editor()->toPlainText(), edited);
    QVERIFY(marked());
    QCOMPARE(QString::fromUtf8(r.dialog->currentFile()), named ? start : "");
    QCOMPARE(r.answerer.fileDialogs.size(), std::size_t(0));
}

// Upload and Convert to CSV change the script (and Undo takes a replacement back); Save and
// New leave it unchanged, and then nothing is asked.
void tst_TestClientDialog::whatCountsAsAChange()
{
    QVERIFY(start(qt_test::Scenario(), qt_test::kUsbPort, "", QStringLiteral("start.onyx2")));
    qt_test::Rig& r = *rig_;
    const QString start = r.folder.filePath(QStringLiteral("start.onyx2"));
    QVERIFY(!modified());
    for (int id : {int(ui::IdUpload), int(ui::IdConvertToCsv)}) {
        const QString before = r.editor()->toPlainText();
        r.host->SendMessage(r.dialog->handle(), ui::kMsgCommand, ui::MakeCommand(id), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(r.editor()->toPlainText() != before, qPrintable(r.status()),
                                  kReportMs);
        QVERIFY(marked());
        r.editor()->setFocus();
        QTest::keyClick(r.editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(r.editor()->toPlainText(), before);
        QVERIFY2(!modified(), "undone to the saved text");
    }
    QTest::keyClicks(r.editor(), "y");
    QVERIFY(modified());
    r.menu(ui::IdFileSave);
    QVERIFY(!modified() && !r.window()->isWindowModified());
    QCOMPARE(qt_test::ReadAll(start), r.editor()->toPlainText().toUtf8());
    r.menu(ui::IdFileNew);
    QVERIFY(!modified());
    r.menu(ui::IdFileExit);
    QVERIFY(r.answerer.questions.empty());
    QCOMPARE(r.dialog->handle(), ui::kNoWindow);
}

// Closing while a download runs asks first; No keeps the window and the download.
void tst_TestClientDialog::quittingDuringADownloadIsAsked()
{
    QVERIFY(start(qt_test::kSlowDownload, qt_test::kUsbPort));
    qt_test::Rig& r = *rig_;
    r.setScript(QString::fromStdString(qt_test::SoundProgram(50)), ui::SourceListBin);
    QVERIFY(r.click(ui::IdDownload));
    QVERIFY(r.dialog->operationsInFlight() > 0);
    r.answerer.QueueAnswer(false);
    r.window()->close();
    QCOMPARE(r.answerer.questions.size(), std::size_t(1));
    QCOMPARE(r.answerer.questions[0].text,
             QStringLiteral("A download is still running. Quit anyway?"));
    QVERIFY(r.dialog->handle() != ui::kNoWindow && !r.host->QuitRequested());
    QTRY_VERIFY_WITH_TIMEOUT(r.status().startsWith(QStringLiteral("Downloaded ok")), kReportMs);
    // After the download the focus is back in the editor; closing now asks nothing.
    QCOMPARE(r.host->FocusedControl(r.dialog->handle()), int(ui::IdEditor));
    r.window()->close();
    QCOMPARE(r.answerer.questions.size(), std::size_t(1));
    QCOMPARE(r.dialog->handle(), ui::kNoWindow);
}

// "set long range" from the help moves the range buttons, and the help window, opened beside
// the dialog, says what the test found above the topic.
void tst_TestClientDialog::rangeButtonsFollowTheHelpAndTheHelpSaysWhatItFound()
{
    QVERIFY(start(qt_test::Scenario(), qt_test::kUsbPort));
    qt_test::Rig& r = *rig_;
    auto checked = [&r] {
        QList<int> ids;
        for (int id : {int(ui::IdRangeShort), int(ui::IdRangeMedium), int(ui::IdRangeLong)}) {
            if (r.control<QAbstractButton>(id)->isChecked()) {
                ids << id;
            }
        }
        return ids;
    };
    QCOMPARE(checked(), QList<int>{ui::IdRangeMedium});
    ui::QtHelpViewer& viewer = r.host->helpViewer();
    QStringList plan = {"cmd:2006?3", "cmd:2003"};
    QStringList results;
    QList<QList<int>> ranges;
    QPoint helpAt;
    connect(&viewer, &ui::QtHelpViewer::topicShown, this, [&] {
        if (results.isEmpty()) {
            helpAt = viewer.window()->pos();
        }
        results << viewer.lastResult();
        ranges << checked();
        QTimer::singleShot(0, this, [&] {
            if (plan.isEmpty()) {
                viewer.window()->close();
            } else {
                viewer.FollowLink(QUrl(plan.takeFirst()));
            }
        });
    });
    r.answerer.QueueAnswer(true);
    QVERIFY(r.dialog->OfferTroubleShooter(static_cast<std::int32_t>(0xE0050421u)));
    QCOMPARE(results, QStringList({"", "Set long range: the range is set",
                                   "Test the brick: the brick is working"}));
    QCOMPARE(ranges.at(1), QList<int>{ui::IdRangeLong});
    QCOMPARE(checked(), QList<int>{ui::IdRangeLong});
    // The help window opened clear of the dialog's menu, not at the screen's corner.
    QMenuBar* bar = r.window()->menuBar();
    QVERIFY(!QRect(helpAt, viewer.window()->size())
                 .intersects(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));
    QVERIFY(helpAt != r.window()->screen()->availableGeometry().topLeft());
    // Beside the dialog on whichever side has room, clear of its menu when neither has.
    const QRect dialog(100, 100, 600, 500);
    const QSize help(400, 300);
    QCOMPARE(ui::QtHelpViewer::PlaceBeside(dialog, help, QRect(0, 0, 1600, 900)), QPoint(708, 100));
    QCOMPARE(ui::QtHelpViewer::PlaceBeside(dialog.translated(800, 0), help, QRect(0, 0, 1600, 900)),
             QPoint(492, 100));
    const QPoint over = ui::QtHelpViewer::PlaceBeside(dialog, help, QRect(0, 0, 800, 600));
    QVERIFY(over.y() > dialog.top() + 40 && over.x() + 400 <= 800 && over.y() + 300 <= 600);
    // The buttons follow the range set with them too.
    QVERIFY(r.click(ui::IdRangeShort));
    QCOMPARE(checked(), QList<int>{ui::IdRangeShort});
}

QTEST_MAIN(tst_TestClientDialog)
#include "tst_testclientdialog.moc"
