#include "ui/qt/SoftBreakEdit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace ui {

namespace {

// The block format's mark: the break before this block is a soft one.
constexpr int kContinuesLine = QTextFormat::UserProperty + 1;
// A text longer than this many characters is put into the document in pieces of this size.
constexpr qsizetype kLoadPiece = 1 << 18;
// The document's own mark that it ever held a soft break: reading a text that never had one
// need not look at each block.
constexpr const char* kHadSoftBreaks = "harborHadSoftBreaks";

QTextBlockFormat LineFormat(QTextBlockFormat format)
{
    format.clearProperty(kContinuesLine);
    return format;
}

QTextBlockFormat RowFormat(QTextBlockFormat format)
{
    format.setProperty(kContinuesLine, true);
    return format;
}

} // namespace

SoftBreakEdit::SoftBreakEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void SoftBreakEdit::keyPressEvent(QKeyEvent* event)
{
    // Enter breaks the line: the new block does not take over the mark of the one it is split
    // from.
    if (event == QKeySequence::InsertParagraphSeparator && !isReadOnly()) {
        QTextCursor cursor = textCursor();
        cursor.insertBlock(LineFormat(cursor.blockFormat()), cursor.charFormat());
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void SoftBreakEdit::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || source == nullptr || !source->hasText()) {
        return;
    }
    QTextCursor cursor = textCursor();
    InsertEditLines(cursor, PlainLines(source->text()));
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* SoftBreakEdit::createMimeDataFromSelection() const
{
    // Copied, a long line is one line again.
    const QTextCursor cursor = textCursor();
    QString text = cursor.selection().toRawText();
    const SoftBreaks soft = SoftBreaksOf(document());
    for (auto it = soft.crbegin(); it != soft.crend(); ++it) {
        const qsizetype at = *it - cursor.selectionStart();
        if (at >= 0 && at < text.size()) {
            text.remove(at, 1);
        }
    }
    auto* copied = new QMimeData;
    copied->setText(PlainLines(text));
    return copied;
}

void SetEditLines(QPlainTextEdit* edit, QString text)
{
    SoftBreaks soft;
    BreakLongLines(text, soft);
    QTextDocument* document = edit->document();
    document->setProperty(kHadSoftBreaks, !soft.isEmpty());
    if (text.size() <= kLoadPiece) {
        edit->setPlainText(text);
    } else {
        // The document keeps a copy of what it is given. A text of megabytes goes in from
        // its end, a piece at a time, each piece let go of once it is in, so the text is
        // held about once and not twice. Nothing of it can be undone, as with setPlainText.
        edit->setPlainText(QString());
        document->setUndoRedoEnabled(false);
        QTextCursor cursor(document);
        cursor.beginEditBlock();
        for (qsizetype start = text.size(); start > 0;) {
            start = start > kLoadPiece ? start - kLoadPiece : 0;
            if (start > 0 && text.at(start).isLowSurrogate()) {
                --start; // a surrogate pair goes in whole
            }
            cursor.setPosition(0);
            cursor.insertText(QStringView(text).sliced(start).toString());
            text.truncate(start);
            text.squeeze();
        }
        cursor.endEditBlock();
        document->setUndoRedoEnabled(true);
        edit->setTextCursor(QTextCursor(document));
    }
    if (soft.isEmpty()) {
        return;
    }
    // Marked without an undo step; in one edit, so the layout hears of it once.
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const qsizetype at : soft) {
        cursor.setPosition(int(at + 1));
        cursor.setBlockFormat(RowFormat(cursor.blockFormat()));
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);
}

void InsertEditLines(QTextCursor& cursor, const QString& text)
{
    SoftBreaks soft;
    QString rows = text;
    BreakLongLines(rows, soft);
    const QTextBlockFormat line = LineFormat(cursor.blockFormat());
    const QTextBlockFormat row = RowFormat(line);
    const QTextCharFormat characters = cursor.charFormat();
    if (!soft.isEmpty()) {
        cursor.document()->setProperty(kHadSoftBreaks, true);
    }
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    qsizetype start = 0;
    qsizetype nextSoft = 0;
    for (;;) {
        const qsizetype lineBreak = rows.indexOf(QLatin1Char('\n'), start);
        const qsizetype end = lineBreak < 0 ? rows.size() : lineBreak;
        if (end > start) {
            cursor.insertText(rows.sliced(start, end - start), characters);
        }
        if (lineBreak < 0) {
            break;
        }
        const bool isSoft = nextSoft < soft.size() && soft.at(nextSoft) == lineBreak;
        nextSoft += isSoft ? 1 : 0;
        cursor.insertBlock(isSoft ? row : line, characters);
        start = lineBreak + 1;
    }
    cursor.endEditBlock();
}

SoftBreaks SoftBreaksOf(const QTextDocument* document)
{
    SoftBreaks soft;
    if (!document->property(kHadSoftBreaks).toBool()) {
        return soft;
    }
    for (QTextBlock block = document->firstBlock().next(); block.isValid(); block = block.next()) {
        if (block.blockFormat().boolProperty(kContinuesLine)) {
            soft.append(block.position() - 1);
        }
    }
    return soft;
}

} // namespace ui
