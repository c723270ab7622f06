// The History window: the session's record in a view that follows it, searched, selected
// and copied; and in the program, reached by Help, History and Ctrl+H with the dialog's own
// record, which Save Session Log writes.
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
#include "ui/qt/HistoryWindow.h"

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
    qt_test::Rig rig(qt_test::Scenario(), qt_test::kUsbPort);
    QVERIFY(rig.open());
    QVERIFY(rig.click(ui::IdTest));
    QAction* history = rig.window()->menuAction(ui::IdHistory);
    QCOMPARE(history->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    history->trigger();
    ui::HistoryWindow* shown = rig.host->historyWindow();
    QVERIFY(shown != nullptr && shown->isVisible());
    const QString text = shown->view()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("  status: Opened \\\\.\\KIVOTOWER1, Onyx2 brick\n")) &&
                 text.contains(QStringLiteral("  > Test\n")) &&
                 text.contains(QStringLiteral("  status: Tested OK\n")) &&
                 text.endsWith(QStringLiteral("  > History")),
             qPrintable(text));

    // Save Session Log writes the record as it stands, the file dialog included.
    const QString path = rig.folder.filePath(QStringLiteral("session.log"));
    rig.answerer.QueueFile(path);
    rig.menu(ui::IdSaveSessionLog);
    const QByteArray saved = qt_test::ReadAll(path);
    QCOMPARE(saved, QByteArray::fromStdString(rig.dialog->record().Text()));
    QVERIFY(saved.contains("  > Save Session Log...\n"));
    QVERIFY(saved.contains(("  save file: " + path + "\n").toUtf8()));
    // The History window goes with the dialog whose record it showed.
    rig.dialog.reset();
    QVERIFY(rig.host->historyWindow() == nullptr);
}

QTEST_MAIN(tst_HistoryWindow)
#include "tst_historywindow.moc"
