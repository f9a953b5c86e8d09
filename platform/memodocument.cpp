#include "platform/memodocument.h"

#include "pageformat/charsetdeclaration.h"

#include <QAbstractUndoItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// A conversion on the undo stack: undoing and redoing it switches the page's encoding back and forth
// with its text.
class EncodingChange : public QAbstractUndoItem
{
public:
    EncodingChange(MemoDocument *page, Encoding before, Encoding after)
        : m_page(page)
        , m_before(before)
        , m_after(after)
    {
    }
    void undo() override { m_page->setEncoding(m_before); }
    void redo() override { m_page->setEncoding(m_after); }

private:
    MemoDocument *m_page;
    Encoding m_before;
    Encoding m_after;
};

// The same for a change of the page's line break, which changes no character of its text.
class LineBreakChange : public QAbstractUndoItem
{
public:
    LineBreakChange(MemoDocument *page, LineBreak before, LineBreak after)
        : m_page(page)
        , m_before(before)
        , m_after(after)
    {
    }
    void undo() override { m_page->setLineBreak(m_before); }
    void redo() override { m_page->setLineBreak(m_after); }

private:
    MemoDocument *m_page;
    LineBreak m_before;
    LineBreak m_after;
};

} // namespace

MemoDocument::MemoDocument(QTextDocument *document, QObject *parent)
    : QObject(parent)
    , m_document(document)
{
    connect(document, &QTextDocument::contentsChange, this, [this] { m_fileLengthKnown = false; });
}

void MemoDocument::setEncoding(Encoding encoding)
{
    if (encoding == m_rules.encoding())
        return;
    m_rules.setEncoding(encoding);
    m_fileLengthKnown = false;
    emit encodingChanged();
}

void MemoDocument::setLineBreak(LineBreak lineBreak)
{
    if (lineBreak == m_rules.lineBreak())
        return;
    m_rules.setLineBreak(lineBreak);
    m_fileLengthKnown = false;
    emit lineBreakChanged();
}

bool MemoDocument::convertLineBreaks(LineBreak target)
{
    const LineBreak current = lineBreak();
    if (target == current)
        return true;
    const qsizetype grows = qsizetype(m_document->blockCount() - 1) * (target.length() - current.length());
    if (!PageRules::fits(fileLength(), 0, grows))
        return false;
    // An undo step that changes no character, but the page's file.
    QTextCursor edit(m_document);
    edit.beginEditBlock();
    m_document->appendUndoItem(new LineBreakChange(this, current, target));
    edit.endEditBlock();
    setLineBreak(target);
    return true;
}

bool MemoDocument::convertTo(Encoding target)
{
    if (target == encoding())
        return true;
    // The characters the new encoding cannot hold, replaced one by one so the caret stays put. Kept
    // as positions, not cursors: a cursor at the end of a replaced range would grow with its text.
    const PageRules converted(target, lineBreak());
    QList<PageRules::Replacement> replacements;
    qsizetype bytes = target.headerLength();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        bytes += converted.fileLength(line) + (block.next().isValid() ? lineBreak().length() : 0);
        for (PageRules::Replacement &replacement : converted.replacementsIn(line))
            replacements.append({ block.position() + replacement.from, block.position() + replacement.to,
                std::move(replacement.text) });
    }
    // The charset the page declares names the new encoding: ASCII, where no character is replaced.
    QTextCursor head(m_document);
    head.setPosition(
        qMin(int(CharsetDeclaration::Window), m_document->characterCount() - 1), QTextCursor::KeepAnchor);
    if (const std::optional<CharsetDeclaration::TextEdit> declared
        = CharsetDeclaration::retarget(memoTextOf(head), encoding(), lineBreak(), target)) {
        const qsizetype from = declared->position;
        const auto at = std::find_if(replacements.begin(), replacements.end(),
            [from](const PageRules::Replacement &r) { return r.from > from; });
        replacements.insert(at, { from, from + declared->length, declared->text });
        bytes += declared->text.size() - declared->length;
    }
    if (!PageRules::fits(fileLength(), fileLength(), bytes))
        return false;
    QTextCursor edit(m_document);
    edit.beginEditBlock();
    // From the end, so the positions still to come stay where they were.
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
        edit.setPosition(int(it->from));
        edit.setPosition(int(it->to), QTextCursor::KeepAnchor);
        edit.insertText(it->text);
    }
    m_document->appendUndoItem(new EncodingChange(this, encoding(), target));
    edit.endEditBlock();
    setEncoding(target);
    return true;
}

QString MemoDocument::text() const
{
    // The raw text keeps the no-break space, which toPlainText() turns into a blank; its blocks end
    // in U+2029.
    QString out = m_document->toRawText();
    // A break of one character goes in place, without the search a longer one needs.
    if (lineBreak().length() == 1)
        std::replace(out.begin(), out.end(), QChar(QChar::ParagraphSeparator),
            QChar(lineBreak().characters().front()));
    else
        out.replace(QChar::ParagraphSeparator, lineBreak().characters());
    return out;
}

QByteArray MemoDocument::fileBytes() const
{
    // Straight from the raw text, whose blocks end in U+2029: one copy of the page less.
    return encoding().encodeLines(m_document->toRawText(), QChar::ParagraphSeparator, lineBreak());
}

int MemoDocument::textLength() const
{
    return (m_document->characterCount() - 1) + (m_document->blockCount() - 1);
}

int MemoDocument::fileLength() const
{
    // In Windows-1252 every character the memo holds is one byte; a line break is one character of
    // the document.
    if (encoding().kind() == Encoding::Windows1252)
        return (m_document->characterCount() - 1)
            + (m_document->blockCount() - 1) * (lineBreak().length() - 1);
    if (!m_fileLengthKnown) {
        // The text in one piece rather than block by block (a string for each of thousands of
        // lines); a line break, U+2029 in it, counts as the file's.
        QString raw = m_document->toRawText();
        std::replace(raw.begin(), raw.end(), QChar(QChar::ParagraphSeparator), QChar(u'\n'));
        m_fileLength = m_rules.pageFileLength(raw);
        m_fileLengthKnown = true;
    }
    return m_fileLength;
}

bool MemoDocument::fits(qsizetype removed, qsizetype added) const
{
    return PageRules::fits(fileLength(), removed, added);
}

int MemoDocument::toPagePosition(int documentPosition) const
{
    return documentPosition + m_document->findBlock(documentPosition).blockNumber();
}

int MemoDocument::toDocumentPosition(int pagePosition) const
{
    const QTextDocument *doc = m_document;
    if (pagePosition <= 0)
        return 0;
    if (pagePosition >= textLength())
        return doc->characterCount() - 1;
    // The block whose page start is the last one at or before the position: a block numbered b
    // starts b line breaks (one extra character each) later on the page than in the document.
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= pagePosition)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    const int offset = pagePosition - (block.position() + low);
    // A position between CR and LF stands for the end of the line.
    return block.position() + qMin(offset, block.length() - 1);
}

QString MemoDocument::memoTextOf(const QTextCursor &cursor)
{
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

int MemoDocument::cursorFileLength(const QTextCursor &cursor) const
{
    return rangeFileLength(cursor.selectionStart(), cursor.selectionEnd());
}

int MemoDocument::rangeFileLength(int from, int to) const
{
    // A caret without a selection, on every key.
    if (from == to)
        return 0;
    if (encoding().kind() == Encoding::Windows1252) {
        const int breaks
            = m_document->findBlock(to).blockNumber() - m_document->findBlock(from).blockNumber();
        return (to - from) + breaks * (lineBreak().length() - 1);
    }
    QTextCursor range(m_document);
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    return m_rules.fileLength(memoTextOf(range));
}

bool MemoDocument::splitsPair(int position) const
{
    return m_document->characterAt(position - 1).isHighSurrogate()
        && m_document->characterAt(position).isLowSurrogate();
}

bool MemoDocument::changesBytesAsCounted(const QTextCursor &cursor, QStringView memoText) const
{
    // Not where the edit cuts a surrogate pair or joins its halves, which count as a reference each
    // when apart; nor with memo text that does not go in as it is.
    if (m_document->characterAt(cursor.selectionStart() - 1).isHighSurrogate()
        || m_document->characterAt(cursor.selectionEnd()).isLowSurrogate())
        return false;
    return PageRules::insertsAsItIs(memoText);
}

void MemoDocument::editCounted(int fileLength)
{
    if (encoding().kind() == Encoding::Windows1252)
        return;
    m_fileLength = fileLength;
    m_fileLengthKnown = true;
}
