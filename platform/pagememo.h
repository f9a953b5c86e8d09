#pragma once

#include "pageformat/encoding.h"
#include "platform/caretlinecache.h"
#include "platform/inputfunnel.h"
#include "platform/memodocument.h"
#include "platform/memodrops.h"
#include "platform/memolines.h"

#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>

class PageLayout;
class TypingAids;

// The page memo: plain text whose positions and lengths count a line break as two characters
// (CR LF), whatever line break the page file writes. It only ever holds characters its page file can store,
// in the page's encoding, and never more than the file may hold. The widget composes the parts that do each
// job: the page's text and rules (MemoDocument), the way in for text (InputFunnel), drops (MemoDrops), the
// context menu (MemoContextMenu), the layout told which line an edit changed (PageLayout), the caret's
// line keeping its glyphs (CaretLineCache) and long lines drawn where they are in sight (LongLines).
class PageMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PageMemo(QWidget *parent = nullptr);

    MemoLines Lines { *this };

    // The most the page holds: bytes of its file, its line breaks and a byte order mark included.
    static int capacity() { return PageRules::capacity(); }
    // The limits every page is held to: 32 KB pages unless set otherwise.
    static PageFile::Limits limits() { return PageRules::limits(); }
    static void setLimits(PageFile::Limits limits) { PageRules::setLimits(limits); }

    // How the page's file holds its characters; a new page is Windows-1252.
    Encoding encoding() const { return m_page.encoding(); }
    // The page in another encoding, as one undo step; undo brings the old one back. Characters the
    // new one cannot hold become character references. A result the page cannot hold changes
    // nothing and beeps; the result tells which happened.
    bool convertTo(Encoding encoding);

    // The line break the page's file writes: its file's, or CR LF for a new page.
    LineBreak lineBreak() const { return m_page.lineBreak(); }
    // The bytes a line break takes in the page's file.
    int lineBreakLength() const { return lineBreak().length(); }
    // The page's file with another line break, as one undo step, as convertTo() does.
    bool convertLineBreaks(LineBreak lineBreak);

    // The whole text with the page's line breaks, exactly as its file holds it.
    QString text() const { return m_page.text(); }
    // The bytes its file holds, as Save writes them.
    QByteArray fileBytes() const { return m_page.fileBytes(); }
    // Its length in characters, a line break counting as two: positions run from 0 to it.
    int textLength() const { return m_page.textLength(); }
    // The bytes the page's file holds: text() in the page's encoding.
    int fileLength() const { return m_page.fileLength(); }

    QString SelText() const;
    // Replaces the selection (or inserts at the caret) as one undo step; the caret ends behind the
    // value with nothing selected. A value that would overfill the page changes nothing and beeps;
    // the result tells which happened.
    bool setSelText(const QString &value);
    // Puts memo text in place of each range of the document (start and end positions, in order, none
    // overlapping another) as one undo step, the caret and the view staying where they were. A result
    // that would overfill the page changes nothing and beeps; the result tells which happened.
    bool replaceRanges(const QList<QPair<int, int>> &ranges, const QString &memoText)
    {
        return m_funnel.replaceRanges(ranges, memoText);
    }

    int SelStart() const;
    int SelLength() const;
    void setSelStart(int position);
    void setSelection(int start, int length);

    bool Modified() const;
    void setModified(bool modified);

    // Keys that the window's menus hold: the memo leaves them to the menus.
    void setMenuShortcuts(const QList<QKeySequence> &shortcuts);

    // Converts text in page form (any line breaks) into what the memo holds: characters the page's
    // encoding can store, with '\n' line breaks. Used for everything that enters the memo.
    QString toMemoText(QStringView text) const { return m_page.rules().toMemoText(text); }
    // Length of memo text in characters, a line break counting as two.
    static int pageLength(QStringView memoText) { return PageRules::pageLength(memoText); }
    // Length of memo text in the page's file, in bytes.
    int fileLength(QStringView memoText) const { return m_page.rules().fileLength(memoText); }

    int toPagePosition(int documentPosition) const { return m_page.toPagePosition(documentPosition); }
    int toDocumentPosition(int pagePosition) const { return m_page.toDocumentPosition(pagePosition); }

    // What the editor does while the page is typed: line numbers, indents, tags closed, matched and
    // completed.
    TypingAids *aids() const { return m_aids; }

    // The files a drop carries: those of its URLs that name local files.
    static QStringList droppedFiles(const QMimeData *data) { return MemoDrops::droppedFiles(data); }

signals:
    // Files were dropped on the page at documentPosition; they never go in as text.
    void filesDropped(const QStringList &paths, int documentPosition);
    // The page's encoding changed, by a conversion, its undo or a file loaded.
    void encodingChanged();
    // The page's line break changed, the same ways.
    void lineBreakChanged();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    friend class MemoLines;
    // Lays its margin beside the text, and reads the layout to number the lines in view.
    friend class LineNumberMargin;

    // The caret's line keeps its glyphs while the memo has the keyboard, and no line otherwise.
    void keepCaretLineShaped();
    // Paints as Qt does, but a long line only where it is in sight.
    void paintWithLongLines(QPaintEvent *event);

    void setEncoding(Encoding encoding) { m_page.setEncoding(encoding); }
    void setLineBreak(LineBreak lineBreak) { m_page.setLineBreak(lineBreak); }
    void updateTabStops();

    QList<QKeySequence> m_menuShortcuts;
    // The memo's own document, laid out by a PageLayout.
    PageLayout *m_layout;
    MemoDocument m_page;
    InputFunnel m_funnel;
    MemoDrops m_drops;
    CaretLineCache m_caretLine;
    LongLinesInView m_longLinesInView;
    TypingAids *m_aids;
};
