/*
 * Appends, counts and reads lines in the memo's text document, and swaps the whole page for a
 * file's content. Text goes in only after the line numbers are sized for it. Loading checks the
 * length before touching the memo, so a page that is too long leaves the old one in place, and
 * clears the modified flag last.
 */
#include "platform/memolines.h"

#include "pageformat/error.h"
#include "pageformat/pagerules.h"
#include "platform/linenumbermargin.h"
#include "platform/pagememo.h"
#include "platform/typingaids.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

void MemoLines::Add(const QString &line)
{
    Add(QStringList { line });
}

void MemoLines::Add(const QStringList &lines)
{
    QTextDocument *doc = m_memo.document();
    // A line goes behind a last line that is empty (the text ends with a break), or else after a
    // break of its own.
    bool startsLine = doc->lastBlock().length() <= 1;
    QString added;
    int addedBytes = 0;
    bool full = false;
    for (const QString &line : lines) {
        const QString body = m_memo.toMemoText(line);
        // The line and its break.
        const int bytes = m_memo.fileLength(body) + m_memo.lineBreakLength();
        // The memo does not change during the loop, so each test adds up all the bytes gathered so
        // far: with 5 gathered, a 3-byte line and a 2-byte break ask for 10.
        if (!PageRules::fits(m_memo.fileLength(), 0, addedBytes + bytes)) {
            full = true;
            break;
        }
        if (startsLine) {
            added += body;
            added += QLatin1Char('\n');
        } else {
            added += QLatin1Char('\n');
            added += body;
            // After an empty body the text ends with the break just added, so the next line goes
            // straight behind it: "" and "b" added to "a" give "a\nb\n".
            startsLine = body.isEmpty() || body.endsWith(QLatin1Char('\n'));
        }
        addedBytes += bytes;
    }
    // All in one edit: the layout and the caret follow once, not once a line.
    if (!added.isEmpty()) {
        fitNumbersTo(doc->blockCount() + int(added.count(QLatin1Char('\n'))));
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(added);
        m_memo.setTextCursor(cursor);
    }
    // Thrown only after the insertion, so the lines that fitted stay in.
    if (full)
        throw Error(QStringLiteral("Unable to insert a line"));
}

int MemoLines::Count() const
{
    const QTextDocument *doc = m_memo.document();
    const int blocks = doc->blockCount();
    // A block's length includes its separator, so 1 means empty: an empty page counts 0, "a\n" has
    // two blocks and counts 1.
    return doc->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

QString MemoLines::operator[](int index) const
{
    const QTextBlock block = m_memo.document()->findBlockByNumber(index);
    return block.isValid() ? block.text() : QString();
}

void MemoLines::fitNumbersTo(int lines)
{
    m_memo.aids()->lineNumbers()->fitWidth(lines);
}

void MemoLines::LoadFromFile(const QString &path, PageFile::FileVersion *version)
{
    // The limits are counted with the file's own line break, which the page keeps.
    const PageFile::Loaded page = PageFile::load(path, PageRules::limits());
    fitNumbersTo(int(page.text.count(QLatin1Char('\n'))) + 1);
    m_memo.setPlainText(page.text);
    m_memo.setEncoding(page.encoding);
    m_memo.setLineBreak(page.lineBreak);
    m_memo.setModified(false);
    if (version)
        *version = page.version;
}

void MemoLines::LoadFromBytes(const QByteArray &bytes, Encoding encoding)
{
    // Detected on the raw bytes, because the decoded text holds only '\n'.
    const LineBreak lineBreak = LineBreak::detect(bytes);
    const QString text = encoding.decode(LineBreaks::normalize(bytes));
    if (encoding.headerLength() + encoding.fileLength(text, lineBreak) > PageRules::limits().text)
        throw TextTooLong();
    fitNumbersTo(int(text.count(QLatin1Char('\n'))) + 1);
    m_memo.setPlainText(text);
    m_memo.setEncoding(encoding);
    m_memo.setLineBreak(lineBreak);
    m_memo.setModified(false);
}

PageFile::FileVersion MemoLines::SaveToFile(const QString &path) const
{
    // Leaves the modified flag as it is; clearing it is up to the caller.
    return PageFile::save(path, m_memo.fileBytes());
}
