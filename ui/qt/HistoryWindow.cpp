/*
 * Shows the session record in a read-only view that the record keeps current. Each notice from the
 * record's listener, on whatever thread it comes, queues a pull on the application's thread, and
 * pull appends only the entries numbered after shown_. The constructor registers the listener and
 * the destructor removes it; the QPointer covers a pull that was already queued when the window
 * was deleted. findNext and copy work on the view's own cursor and text.
 */
#include "ui/qt/HistoryWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include "session/SessionRecord.h"

namespace ui {

using session::RecordEntry;
using session::SessionRecord;

HistoryWindow::HistoryWindow(SessionRecord& record, QWidget* parent)
    : QWidget(parent, Qt::Window), record_(record)
{
    setWindowTitle(QStringLiteral("History"));
    setObjectName(QStringLiteral("history"));

    view_ = new QPlainTextEdit(this);
    view_->setObjectName(QStringLiteral("historyView"));
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Selectable with the mouse and the keyboard, as read-only text is not by default.
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The view holds no more than the record does; its oldest lines go first.
    view_->setMaximumBlockCount(static_cast<int>(record_.limit()) + 1);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("historySearch"));
    search_->setPlaceholderText(QStringLiteral("Find"));
    auto* find = new QPushButton(QStringLiteral("Find &Next"), this);
    auto* copyButton = new QPushButton(QStringLiteral("&Copy"), this);
    count_ = new QLabel(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(search_, 1);
    bar->addWidget(find);
    bar->addWidget(copyButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(view_, 1);
    layout->addWidget(count_);

    connect(search_, &QLineEdit::returnPressed, this, &HistoryWindow::findNext);
    connect(find, &QPushButton::clicked, this, &HistoryWindow::findNext);
    connect(copyButton, &QPushButton::clicked, this, &HistoryWindow::copy);

    // About a hundred characters of the fixed font wide and 400 pixels high.
    resize(view_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 100, 400);

    // Entries may be added on any thread; the view is brought up to date on its own.
    QPointer<HistoryWindow> self(this);
    listener_ = record_.AddListener([self] {
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (self) {
                    self->pull();
                }
            },
            Qt::QueuedConnection);
    });
    // The first pull asks for every entry after number 0, so the window opens with what the record
    // already held.
    pull();
}

HistoryWindow::~HistoryWindow()
{
    record_.RemoveListener(listener_);
}

void HistoryWindow::pull()
{
    const std::vector<RecordEntry> entries = record_.EntriesAfter(shown_);
    if (!entries.empty()) {
        QScrollBar* bar = view_->verticalScrollBar();
        // Read before inserting: the view scrolls on to the newest entry only when it was already
        // at the bottom.
        const bool following = bar->value() == bar->maximum();
        // Appended at the end without moving a person's selection.
        QTextCursor cursor(view_->document());
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        for (const RecordEntry& entry : entries) {
            // No block break before the very first entry, so the document never starts with an
            // empty line.
            if (!view_->document()->isEmpty()) {
                cursor.insertBlock();
            }
            cursor.insertText(QString::fromStdString(SessionRecord::FormatEntry(entry)));
        }
        cursor.endEditBlock();
        // The next pull asks only for entries after the last one appended here.
        shown_ = entries.back().number;
        if (following) {
            bar->setValue(bar->maximum());
        }
    }
    // Recounted on every pull, even when nothing was appended; for example, a total of 1200 with
    // 200 dropped reads "1000 entries, 200 older dropped".
    const std::uint64_t dropped = record_.dropped();
    count_->setText(
        QStringLiteral("%1 entries, %2 older dropped").arg(record_.total() - dropped).arg(dropped));
}

bool HistoryWindow::findNext()
{
    const QString text = search_->text();
    if (text.isEmpty()) {
        return false;
    }
    if (view_->find(text)) {
        return true;
    }
    // Round again from the top.
    const QTextCursor kept = view_->textCursor();
    view_->moveCursor(QTextCursor::Start);
    if (view_->find(text)) {
        return true;
    }
    view_->setTextCursor(kept);
    return false;
}

void HistoryWindow::copy()
{
    const QTextCursor cursor = view_->textCursor();
    // With no selection, every line of the view is copied, with blocks joined by line breaks.
    const QString text =
        cursor.hasSelection() ? cursor.selection().toPlainText() : view_->toPlainText();
    QApplication::clipboard()->setText(text);
}

} // namespace ui
