// The bytes of an edit control's text and the QString a Qt widget holds, both ways.
//
// The dialog deals in 8-bit texts and byte offsets, as an edit control of the Win32 API does,
// and expects the bytes it puts in to come back unchanged: a script with CR LF line ends is
// saved with CR LF again, one in another encoding keeps its bytes. A Qt text widget holds
// lines and characters, so each control remembers how its last text was written — line ends
// and encoding — and writes its text back out the same way.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace ui {

struct EditEncoding {
    bool crlf = false;   // a line with no ending of its own (one typed anew) ends in CR LF, else LF
    bool latin1 = false; // the bytes were not UTF-8: one character per byte
    bool bom = false;    // the UTF-8 bytes began with a byte-order mark, written back in front
    // Each line's own ending as read, in order: 'n' LF, 'r' a lone CR, 'c' CR LF; so a file
    // with mixed endings is written back as it was.
    QByteArray endings;
};

// A line longer than this many characters is shown as rows of this length, joined by soft
// breaks: line feeds of the widget's text that the bytes and the byte offsets leave out. A
// text widget lays out and draws each of its lines as a whole, however little of it shows, so
// one line of megabytes would cost seconds and hundreds of megabytes at every step.
constexpr qsizetype kSoftLineLength = 1024;

// The positions of a widget text's soft breaks, in order.
using SoftBreaks = QList<qsizetype>;

// Cuts every line of text longer than kSoftLineLength into rows by soft breaks, in place;
// their positions in the result go to breaks. A surrogate pair is never cut.
void BreakLongLines(QString& text, SoftBreaks& breaks);

// A document's raw text (which keeps every character, a no-break space included) with its
// paragraph and line separators as line feeds.
QString PlainLines(QString text);

// Decodes text as UTF-8 (a leading byte-order mark set aside), or byte by byte when it is
// not valid UTF-8, and turns CR LF and a lone CR into a line break. encoding tells how to
// write the result back: the same bytes, for a text that was not edited.
QString DecodeEditText(const QByteArray& bytes, EditEncoding& encoding);

// The widget's text as bytes written the way encoding says. With documentBreaks, a
// document's paragraph and line separators are line breaks too, so a document's raw text
// goes out in one pass, without PlainLines first. The breaks at the positions of soft are
// left out.
QByteArray EncodeEditText(QStringView text, const EditEncoding& encoding,
                          bool documentBreaks = false, const SoftBreaks& soft = {});

// A byte offset into EncodeEditText(text) as a character position of text, and back. An
// offset inside a multi-byte character or a CR LF pair counts as the position after it;
// offsets outside the text are clamped to its ends. A soft break takes no bytes.
int PositionOfByteOffset(const QString& text, const EditEncoding& encoding, qint64 offset,
                         const SoftBreaks& soft = {});
qint64 ByteOffsetOfPosition(const QString& text, const EditEncoding& encoding, int position,
                            const SoftBreaks& soft = {});

} // namespace ui
