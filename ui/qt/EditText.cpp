#include "ui/qt/EditText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qint64 kBomSize = 3;

// The ending of line number line: its own as read, else the one for new lines.
char LineEnding(const EditEncoding& encoding, qsizetype line)
{
    if (line < encoding.endings.size()) {
        return encoding.endings.at(line);
    }
    return encoding.crlf ? 'c' : 'n';
}

qint64 LeadingBytes(const EditEncoding& encoding)
{
    return encoding.bom && !encoding.latin1 ? kBomSize : 0;
}

// Bytes that the character of text at position takes when written out; line counts the
// line breaks passed so far, and a break moves it on; soft walks along with position.
qint64 EncodedLength(const QString& text, int position, const EditEncoding& encoding,
                     const SoftBreaks& soft, qsizetype* nextSoft, qsizetype* line, int* consumed)
{
    *consumed = 1;
    const QChar c = text.at(position);
    const QChar next = position + 1 < text.size() ? text.at(position + 1) : QChar();
    if (c == QLatin1Char('\n')) {
        if (*nextSoft < soft.size() && soft.at(*nextSoft) == position) {
            ++*nextSoft;
            return 0;
        }
        return LineEnding(encoding, (*line)++) == 'c' ? 2 : 1;
    }
    if (encoding.latin1) {
        return 1;
    }
    const char16_t u = c.unicode();
    if (QChar::isHighSurrogate(u) && QChar::isLowSurrogate(next.unicode())) {
        *consumed = 2;
        return 4;
    }
    if (u < 0x80) {
        return 1;
    }
    if (u < 0x800) {
        return 2;
    }
    return 3;
}

bool IsLineBreak(char16_t c, bool documentBreaks)
{
    return c == u'\n' ||
           (documentBreaks && (c == QChar::ParagraphSeparator || c == QChar::LineSeparator));
}

// Where the next line break is, from from on; the text's size when there is none. Eight
// characters a step where the processor allows: a script's lines are long enough for it.
qsizetype NextLineBreak(QStringView text, qsizetype from, bool documentBreaks)
{
    const char16_t* data = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi16('\n');
    // U+2028 and U+2029 differ in the lowest bit only.
    const __m128i separatorBits = _mm_set1_epi16(static_cast<short>(0xFFFE));
    const __m128i separator = _mm_set1_epi16(static_cast<short>(QChar::LineSeparator));
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        __m128i hits = _mm_cmpeq_epi16(chunk, lineFeed);
        if (documentBreaks) {
            hits =
                _mm_or_si128(hits, _mm_cmpeq_epi16(_mm_and_si128(chunk, separatorBits), separator));
        }
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) {
            return i + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
        }
    }
#endif
    for (; i < size; ++i) {
        if (IsLineBreak(data[i], documentBreaks)) {
            return i;
        }
    }
    return size;
}

} // namespace

QString PlainLines(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void BreakLongLines(QString& text, SoftBreaks& breaks)
{
    breaks.clear();
    if (text.size() <= kSoftLineLength) {
        return;
    }
    // Where each row after the first of a long line starts, in text as it is.
    SoftBreaks cuts;
    qsizetype lineStart = 0;
    for (;;) {
        const qsizetype lineBreak = NextLineBreak(text, lineStart, false);
        qsizetype rowStart = lineStart;
        while (lineBreak - rowStart > kSoftLineLength) {
            qsizetype rowEnd = rowStart + kSoftLineLength;
            if (text.at(rowEnd - 1).isHighSurrogate()) {
                --rowEnd;
            }
            cuts.append(rowEnd);
            rowStart = rowEnd;
        }
        if (lineBreak == text.size()) {
            break;
        }
        lineStart = lineBreak + 1;
    }
    if (cuts.isEmpty()) {
        return;
    }
    // Moved apart in place, from the end on: a text of megabytes is not held twice.
    const qsizetype size = text.size();
    text.resize(size + cuts.size());
    char16_t* data = reinterpret_cast<char16_t*>(text.data());
    qsizetype end = size;
    for (qsizetype i = cuts.size() - 1; i >= 0; --i) {
        const qsizetype cut = cuts.at(i);
        std::memmove(data + cut + i + 1, data + cut, (end - cut) * sizeof(char16_t));
        data[cut + i] = u'\n';
        end = cut;
    }
    breaks.reserve(cuts.size());
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        breaks.append(cuts.at(i) + i);
    }
}

QString DecodeEditText(const QByteArray& bytes, EditEncoding& encoding)
{
    encoding.crlf = bytes.contains("\r\n");
    encoding.endings.clear();
    // Without ConvertInitialBom the decoder drops a leading byte-order mark.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    encoding.latin1 = utf8.hasError();
    encoding.bom = !encoding.latin1 && bytes.startsWith(kBom);
    if (encoding.latin1) {
        text = QString(); // let go first: a text of megabytes is not held twice
        text = QString::fromLatin1(bytes);
    }
    if (!text.contains(QLatin1Char('\r'))) {
        encoding.endings = QByteArray(text.count(QLatin1Char('\n')), 'n');
        return text;
    }
    // Each ending noted as it is turned into a line feed, in place: a CR LF pair becomes one
    // character, so the text only moves towards its start.
    char16_t* data = reinterpret_cast<char16_t*>(text.data());
    const qsizetype size = text.size();
    qsizetype out = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c == u'\r') {
            const bool pair = i + 1 < size && data[i + 1] == u'\n';
            encoding.endings.append(pair ? 'c' : 'r');
            i += pair ? 1 : 0;
            data[out++] = u'\n';
        } else {
            if (c == u'\n') {
                encoding.endings.append('n');
            }
            data[out++] = c;
        }
    }
    text.truncate(out);
    return text;
}

QByteArray EncodeEditText(QStringView text, const EditEncoding& encoding, bool documentBreaks,
                          const SoftBreaks& soft)
{
    // A character outside Latin-1 typed into a Latin-1 text cannot be written as one byte;
    // it becomes '?', as a code-page conversion would make it. Stateless: each line is
    // encoded as a whole text would be, and no surrogate pair spans a line break.
    QStringEncoder encoder(encoding.latin1 ? QStringEncoder::Latin1 : QStringEncoder::Utf8,
                           QStringEncoder::Flag::Stateless);
    // Enough for the worst case: three bytes a character, one more for a CR before a line
    // feed, and a byte-order mark in front.
    QByteArray bytes(encoder.requiredSpace(text.size()) + text.size() + kBomSize,
                     Qt::Uninitialized);
    char* out = bytes.data();
    for (qint64 i = 0; i < LeadingBytes(encoding); ++i) {
        *out++ = kBom[i];
    }
    qsizetype lineStart = 0;
    qsizetype nextSoft = 0;
    for (qsizetype line = 0;;) {
        const qsizetype lineBreak = NextLineBreak(text, lineStart, documentBreaks);
        out = encoder.appendToBuffer(out, text.sliced(lineStart, lineBreak - lineStart));
        if (lineBreak == text.size()) {
            break;
        }
        lineStart = lineBreak + 1;
        if (nextSoft < soft.size() && soft.at(nextSoft) == lineBreak) {
            ++nextSoft;
            continue;
        }
        const char ending = LineEnding(encoding, line++);
        if (ending != 'n') {
            *out++ = '\r';
        }
        if (ending != 'r') {
            *out++ = '\n';
        }
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

int PositionOfByteOffset(const QString& text, const EditEncoding& encoding, qint64 offset,
                         const SoftBreaks& soft)
{
    // An offset inside the byte-order mark counts as the start of the text.
    qint64 bytes = LeadingBytes(encoding);
    int position = 0;
    qsizetype line = 0;
    qsizetype nextSoft = 0;
    while (position < text.size() && bytes < offset) {
        int consumed = 1;
        bytes += EncodedLength(text, position, encoding, soft, &nextSoft, &line, &consumed);
        position += consumed;
    }
    return position;
}

qint64 ByteOffsetOfPosition(const QString& text, const EditEncoding& encoding, int position,
                            const SoftBreaks& soft)
{
    qint64 bytes = LeadingBytes(encoding);
    int at = 0;
    qsizetype line = 0;
    qsizetype nextSoft = 0;
    const int end = position < 0 ? 0 : (position > text.size() ? int(text.size()) : position);
    while (at < end) {
        int consumed = 1;
        bytes += EncodedLength(text, at, encoding, soft, &nextSoft, &line, &consumed);
        at += consumed;
    }
    return bytes;
}

} // namespace ui
