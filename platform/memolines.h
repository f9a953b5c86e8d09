#pragma once

#include "pageformat/pagefile.h"

#include <QString>
#include <QStringList>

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
    // Replaces the whole text with a file's bytes in encoding (a recovery copy's), keeping their line
    // breaks; the page is then unmodified.
    void LoadFromBytes(const QByteArray &bytes, Encoding encoding);

private:
    // The line numbers take the width a page of so many lines needs before the memo is given its
    // text: widened after it, they would make Qt lay out every line of the page again.
    void fitNumbersTo(int lines);
    PageMemo &m_memo;
};
