#pragma once

#include "pageformat/pagerules.h"

#include <QObject>
#include <QString>

class QTextCursor;
class QTextDocument;

// The page memo's document measured by the page's rules, without a widget: positions and lengths
// that count a line break as two characters (CR LF) whatever the file writes, the bytes of the file,
// and the page's encoding and line break with their conversions.
class MemoDocument : public QObject
{
    Q_OBJECT

public:
    // The text document must outlive it.
    explicit MemoDocument(QTextDocument *document, QObject *parent = nullptr);

    const PageRules &rules() const { return m_rules; }
    Encoding encoding() const { return m_rules.encoding(); }
    void setEncoding(Encoding encoding);
    // The page in another encoding, as one undo step; undo brings the old one back. Characters the
    // new one cannot hold become character references. A result the page cannot hold changes
    // nothing; the result tells which happened.
    bool convertTo(Encoding target);
    // The line break the page's file writes.
    LineBreak lineBreak() const { return m_rules.lineBreak(); }
    void setLineBreak(LineBreak lineBreak);
    // The page's file with another line break, as one undo step, as convertTo() does: a result the
    // page cannot hold changes nothing.
    bool convertLineBreaks(LineBreak target);

    // The whole text with the page's line breaks, exactly as its file holds it.
    QString text() const;
    // The bytes of its file: text() in the page's encoding.
    QByteArray fileBytes() const;
    // Its length in characters, a line break counting as two: positions run from 0 to it.
    int textLength() const;
    // The bytes the page's file holds: text() in the page's encoding.
    int fileLength() const;
    // Whether the page can take added bytes where removed bytes go out.
    bool fits(qsizetype removed, qsizetype added) const;

    int toPagePosition(int documentPosition) const;
    int toDocumentPosition(int pagePosition) const;

    // Memo text of a document selection, whose block breaks QTextCursor marks with U+2029.
    static QString memoTextOf(const QTextCursor &cursor);
    // The bytes of the file that the cursor's selection, or a range of the document, stands for.
    int cursorFileLength(const QTextCursor &cursor) const;
    int rangeFileLength(int from, int to) const;
    // True when the position falls between the two halves of a surrogate pair, where an edit would
    // leave each half alone.
    bool splitsPair(int position) const;
    // Whether the page's file changes by the bytes the rules count for what goes out and what comes
    // in, when memo text takes the place of the cursor's selection.
    bool changesBytesAsCounted(const QTextCursor &cursor, QStringView memoText) const;
    // An edit so counted left the page's file this long: a UTF-8 page need not be counted again.
    void editCounted(int fileLength);

signals:
    // The page's encoding changed, by a conversion, its undo or a file loaded.
    void encodingChanged();
    // The page's line break changed, the same ways.
    void lineBreakChanged();

private:
    QTextDocument *m_document;
    PageRules m_rules;
    // fileLength() of a UTF-8 page: kept up to date by the memo's own edits, counted again after
    // any other change to the text.
    mutable int m_fileLength = 0;
    mutable bool m_fileLengthKnown = false;
};
