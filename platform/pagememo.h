#pragma once

#include "platform/pagefile.h"

#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>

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
    // An empty last line is not counted.
    int Count() const;
    QString operator[](int index) const;

    // Replaces the whole text with a page file's; the page is then unmodified. version, when
    // given, receives what was read.
    void LoadFromFile(const QString &path, PageFile::FileVersion *version = nullptr);
    // Returns what is on disk once the page is saved.
    PageFile::FileVersion SaveToFile(const QString &path) const;

private:
    PageMemo &m_memo;
};

// The page memo: plain text whose positions and lengths count a line break as two characters
// (CR LF), as the page file holds it. It only ever holds characters a page file can store.
class PageMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PageMemo(QWidget *parent = nullptr);

    MemoLines Lines { *this };

    // The most the page holds, counted as the file holds it.
    static int capacity();

    // The whole text with CR LF line breaks, exactly as a page file holds it.
    QString text() const;
    int textLength() const;

    QString SelText() const;
    // Replaces the selection (or inserts at the caret) as one undo step; the caret ends behind the
    // value with nothing selected. A value that would overfill the page changes nothing and beeps;
    // the result tells which happened.
    bool setSelText(const QString &value);

    int SelStart() const;
    int SelLength() const;
    void setSelStart(int position);
    void setSelection(int start, int length);

    bool Modified() const;
    void setModified(bool modified);

    // Keys that the window's menus hold: the memo leaves them to the menus.
    void setMenuShortcuts(const QList<QKeySequence> &shortcuts);

    // Converts text in page form (any line breaks) into what the memo holds: storable characters
    // with '\n' line breaks. Used for everything that enters the memo.
    static QString toMemoText(QStringView text);
    // Length of memo text as a page file holds it.
    static int pageLength(QStringView memoText);

    int toPagePosition(int documentPosition) const;
    int toDocumentPosition(int pagePosition) const;

    // The files a drop carries: those of its URLs that name local files.
    static QStringList droppedFiles(const QMimeData *data);

signals:
    // Files were dropped on the page at documentPosition; they never go in as text.
    void filesDropped(const QStringList &paths, int documentPosition);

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

    // Whether text with the edit gets its own undo step, or the undo stack may join it to the typing
    // around it.
    enum class UndoStep { Own, JoinsTyping };

    bool fits(int removed, int added) const;
    int selectionPageLength() const;
    int cursorPageLength(const QTextCursor &cursor) const;
    int rangePageLength(int from, int to) const;
    // What an input method commit takes out of the page besides what it puts in.
    int commitRemovedPageLength(const QInputMethodEvent &event) const;
    // Memo text in place of the cursor's selection if the page can take it; otherwise a beep, and
    // nothing changes.
    bool replaceChecked(QTextCursor cursor, const QString &memoText, UndoStep step);
    // Memo text in place of the selection, as one undo step.
    bool insertChecked(const QString &memoText);
    // Typed text, converted, at the caret (over the next character in overwrite mode).
    void typeChecked(const QString &typed);
    void updateTabStops();

    QList<QKeySequence> m_menuShortcuts;
};
