// The multi-line edit of the dialog's windows: a plain text edit whose long lines are shown
// as rows joined by soft breaks (see BreakLongLines), which the text read back leaves out.
//
// A soft break is a block of the document whose format is marked as continuing the line of
// the block before it. The mark lives in the block's format, so that Undo brings a deleted
// soft break back as soft; a block split off by a person's Enter or by pasted text gets a
// format without the mark, so that its break is a line break of the text.
#pragma once

#include <QPlainTextEdit>

#include "ui/qt/EditText.h"

class QTextCursor;
class QTextDocument;

namespace ui {

class SoftBreakEdit final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SoftBreakEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
};

// Replaces the whole text of edit with text, its long lines cut into rows, and nothing to
// undo (as setPlainText).
void SetEditLines(QPlainTextEdit* edit, QString text);

// Inserts text at cursor (replacing its selection) as one edit: its line breaks as line
// breaks, its long lines cut into rows.
void InsertEditLines(QTextCursor& cursor, const QString& text);

// The positions of the soft breaks in the document's raw text, in order.
SoftBreaks SoftBreaksOf(const QTextDocument* document);

} // namespace ui
