// The History window: the session's record in a view that follows it, searched, selected
// and copied; and in the program, reached by Help, History and Ctrl+H with the dialog's own
// record, which Save Session Log writes.
#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <memory>

#include "Support.h"
#include "session/SessionRecord.h"
#include "ui/TestClientDialog.h"
#include "ui/qt/DialogWindow.h"
#include "ui/qt/HistoryWindow.h"
#include "ui/qt/QtHost.h"

using session::SessionRecord;

class tst_HistoryWindow : public QObject {
    Q_OBJECT

private slots:
    void viewFollowsSearchesAndCopies();
    void programShowsAndSavesItsRecord();
};

void tst_HistoryWindow::viewFollowsSearchesAndCopies()
{
    SessionRecord record;
    record.FixTime();
    record.Status("Opened \\\\.\\KIVOTOWER1, Onyx2 brick");
    record.Command("Test");
    record.Status("Tested OK");
    ui::HistoryWindow window(record);
    window.show();
    QPlainTextEdit* view = window.view();
    QCOMPARE(view->blockCount(), 3);
    QCOMPARE(view->document()->findBlockByNumber(0).text(),
             QStringLiteral("     0.000  status: Opened \\\\.\\KIVOTOWER1, Onyx2 brick"));
    QCOMPARE(view->document()->findBlockByNumber(1).text(), QStringLiteral("     0.000  > Test"));
    QVERIFY(QFontInfo(view->font()).fixedPitch());
    QVERIFY(view->isReadOnly());
    QVERIFY(view->textInteractionFlags() & Qt::TextSelectableByKeyboard);

    // New entries come in behind the window's back, and the view keeps to the end.
    for (int i = 0; i < 200; ++i) {
        record.Status(("Downloading: " + std::to_string(i)).c_str());
    }
    record.Status("Tested OK");
    QTRY_COMPARE(view->blockCount(), 204);
    QScrollBar* bar = view->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(window.countLabel()->text(), QStringLiteral("204 entries, 0 older dropped"));
    // Scrolled up to read, a person is not pulled away by the next entry.
    bar->setValue(0);
    record.Beep();
    QTRY_COMPARE(view->blockCount(), 205);
    QCOMPARE(bar->value(), 0);

    // Search from the top, then the next one, then round again.
    window.searchField()->setText(QStringLiteral("tested ok"));
    QVERIFY(window.findNext());
    QCOMPARE(view->textCursor().blockNumber(), 2);
    QVERIFY(window.findNext());
    QCOMPARE(view->textCursor().blockNumber(), 203);
    QVERIFY(window.findNext());
    QCOMPARE(view->textCursor().blockNumber(), 2);
    window.searchField()->setText(QStringLiteral("nowhere"));
    QVERIFY(!window.findNext());

    // Any range copies as it reads.
    QTextCursor range(view->document()->findBlockByNumber(1));
    range.setPosition(view->document()->findBlockByNumber(2).position() + 11,
                      QTextCursor::KeepAnchor);
    range.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view->setTextCursor(range);
    window.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("     0.000  > Test\n     0.000  status: Tested OK"));
}

void tst_HistoryWindow::programShowsAndSavesItsRecord()
{
    qt_test::SimFolder folder(qt_test::ShippedTestScenario(), "USB=KIVOTOWER1\n");
    QVERIFY(folder.isValid());
    qt_test::ScriptedAnswerer answerer;
    ui::QtHost host(HARBOR_SOURCE_DIR "/resources/help/");
    host.SetAnswerer(&answerer);
    {
        ui::TestClientDialog dialog(host, folder.commandLine().c_str());
        host.SetRecord(&dialog.record());
        QVERIFY(dialog.Create());
        ui::DialogWindow* window = host.dialogWindow(dialog.handle());
        qobject_cast<QAbstractButton*>(window->control(ui::IdTest))->click();

        QAction* history = window->menuAction(ui::IdHistory);
        QVERIFY(history != nullptr);
        QCOMPARE(history->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
        history->trigger();
        ui::HistoryWindow* shown = host.historyWindow();
        QVERIFY(shown != nullptr && shown->isVisible());
        const QString text = shown->view()->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("  status: Opened \\\\.\\KIVOTOWER1, Onyx2 brick\n")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("  > Test\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("  status: Tested OK\n")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("  > History")), qPrintable(text));

        // Save Session Log writes the record as it stands, the file dialog included.
        const QString path = folder.filePath(QStringLiteral("session.log"));
        answerer.QueueFile(path);
        window->menuAction(ui::IdSaveSessionLog)->trigger();
        const QByteArray saved = qt_test::ReadAll(path);
        QCOMPARE(saved, QByteArray::fromStdString(dialog.record().Text()));
        QVERIFY(saved.contains("  > Save Session Log...\n"));
        QVERIFY(saved.contains(("  save file: " + path + "\n").toUtf8()));
        QVERIFY(saved.contains("\nPort: \\\\.\\KIVOTOWER1, Onyx2 brick\n"));
    }
    // The History window went with the dialog whose record it showed.
    QVERIFY(host.historyWindow() == nullptr);
}

QTEST_MAIN(tst_HistoryWindow)
#include "tst_historywindow.moc"
