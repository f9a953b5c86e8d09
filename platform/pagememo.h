#pragma once

#include "pageformat/encoding.h"
#include "pageformat/pagefile.h"

#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>

#include <functional>

class PageMemo;

// The page's lines, as a document window and the page generator use them.
class MemoLines
{
public:
    explicit MemoLines(PageMemo &memo)
        : m_memo(memo)
    {
    }

    // Appends one line at the end; the caret ends behind it. Throws "Unable to insert a line"
    // when the page cannot take it.
    void Add(const QString &line);
    // Appends the lines as Add would one by one, in one edit: those that fit go in, and when one
    // does not, "Unable to insert a line" is thrown.
    void Add(const QStringList &lines);
    // An empty last line is not counted.
    int Count() const;
    QString operator[](int index) const;

    // Replaces the whole text with a page file's; the page is then unmodified. version, when
    // given, receives what was read.
    void LoadFromFile(const QString &path, PageFile::FileVersion *version = nullptr);
    // Returns what is on disk once the page is saved.
    PageFile::FileVersion SaveToFile(const QString &path) const;
    // Replaces the whole text with a file's bytes in encoding (a recovery copy's); the page is then
    // unmodified.
    void LoadFromBytes(const QByteArray &bytes, Encoding encoding);

private:
    PageMemo &m_memo;
};

// The page memo: plain text whose positions and lengths count a line break as two characters
// (CR LF), as the page file holds it. It only ever holds characters its page file can store, in the
// page's encoding, and never more than the file may hold.
class PageMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PageMemo(QWidget *parent = nullptr);

    MemoLines Lines { *this };

    // The most the page holds: bytes of its file, CR LF and a byte order mark included.
    static int capacity();

    // How the page's file holds its characters; a new page is Windows-1252.
    Encoding encoding() const { return m_encoding; }
    // The page in another encoding, as one undo step; undo brings the old one back. Characters the
    // new one cannot hold become character references. A result the page cannot hold changes
    // nothing and beeps; the result tells which happened.
    bool convertTo(Encoding encoding);

    // The whole text with CR LF line breaks, exactly as a page file holds it.
    QString text() const;
    // Its length in characters, a line break counting as two: positions run from 0 to it.
    int textLength() const;
    // The bytes the page's file holds: text() in the page's encoding.
    int fileLength() const;

    QString SelText() const;
    // Replaces the selection (or inserts at the caret) as one undo step; the caret ends behind the
    // value with nothing selected. A value that would overfill the page changes nothing and beeps;
    // the result tells which happened.
    bool setSelText(const QString &value);
    // Puts memo text in place of each range of the document (start and end positions, in order, none
    // overlapping another) as one undo step, the caret and the view staying where they were. A result
    // that would overfill the page changes nothing and beeps; the result tells which happened.
    bool replaceRanges(const QList<QPair<int, int>> &ranges, const QString &memoText);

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
    QString toMemoText(QStringView text) const;
    // Length of memo text in characters, a line break counting as two.
    static int pageLength(QStringView memoText);
    // Length of memo text in the page's file, in bytes.
    int fileLength(QStringView memoText) const;

    int toPagePosition(int documentPosition) const;
    int toDocumentPosition(int pagePosition) const;

    // The files a drop carries: those of its URLs that name local files.
    static QStringList droppedFiles(const QMimeData *data);

signals:
    // Files were dropped on the page at documentPosition; they never go in as text.
    void filesDropped(const QStringList &paths, int documentPosition);
    // The page's encoding changed, by a conversion, its undo or a file loaded.
    void encodingChanged();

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

private:
    friend class MemoLines;
    friend class EncodingChange;

    // Whether text with the edit gets its own undo step, or the undo stack may join it to the typing
    // around it.
    enum class UndoStep { Own, JoinsTyping };

    // Whether the page can take added bytes where removed bytes go out.
    bool fits(int removed, int added) const;
    int selectionPageLength() const;
    // The bytes of the file that the cursor's selection, or a range of the document, stands for.
    int cursorFileLength(const QTextCursor &cursor) const;
    int rangeFileLength(int from, int to) const;
    // The range an input method's commit replaces, counted as the text control counts it once the
    // selection is out, widened to whole surrogate pairs.
    QPair<int, int> commitRange(const QInputMethodEvent &event) const;
    // What a commit replacing that range takes out of the page besides what it puts in, in bytes.
    int commitRemovedFileLength(int from, int to) const;
    void setEncoding(Encoding encoding);
    // An edit putting memo text in place of the cursor's selection, made if the page can take it;
    // otherwise a beep, and nothing changes. The edit says whether it was made.
    bool editChecked(const QTextCursor &cursor, const QString &memoText, const std::function<bool()> &edit);
    // Memo text in place of the cursor's selection if the page can take it; otherwise a beep, and
    // nothing changes.
    bool replaceChecked(QTextCursor cursor, const QString &memoText, UndoStep step);
    // Whether the page's file changes by the bytes fileLength() counts for what goes out and what
    // comes in, when memo text takes the place of the cursor's selection.
    bool changesBytesAsCounted(const QTextCursor &cursor, QStringView memoText) const;
    // Memo text in place of the selection, as one undo step.
    bool insertChecked(const QString &memoText);
    // Typed text, converted, at the caret (over the next character in overwrite mode).
    void typeChecked(const QString &typed);
    void updateTabStops();

    QList<QKeySequence> m_menuShortcuts;
    Encoding m_encoding = Encoding::windows1252();
    // fileLength() of a UTF-8 page: kept up to date by the memo's own edits, counted again after
    // any other change to the text.
    mutable int m_fileLength = 0;
    mutable bool m_fileLengthKnown = false;
};
