/*
 * Measures text against what a page may hold and finds the characters its encoding cannot store.
 * The limits are one value for the whole program, so setLimits() reaches every PageRules at once,
 * while encoding and line break belong to each object. The lengths expect memo text, so text from
 * elsewhere goes through toMemoText() first.
 */
#include "pageformat/pagerules.h"

#include "pageformat/linebreaks.h"
#include "pageformat/pagefile.h"

namespace {

// What every page is held to; the Options menu's setting sets it.
PageFile::Limits pageLimits = PageFile::Limits::smallPages();

} // namespace

PageFile::Limits PageRules::limits()
{
    return pageLimits;
}

void PageRules::setLimits(PageFile::Limits limits)
{
    pageLimits = limits;
}

int PageRules::capacity()
{
    return int(pageLimits.text);
}

bool PageRules::fits(qsizetype pageBytes, qsizetype removed, qsizetype added)
{
    // With a capacity of 32758, a page of 32750 bytes can trade 2 bytes for 10, but not for 11.
    return added <= removed || pageBytes - removed + added <= capacity();
}

int PageRules::pageLength(QStringView memoText)
{
    return int(memoText.size() + memoText.count(QLatin1Char('\n')));
}

bool PageRules::insertsAsItIs(QStringView memoText)
{
    for (const QChar c : memoText) {
        if (c.isSurrogate() || c == QChar::ParagraphSeparator || c == QLatin1Char('\r') || c == QChar(0xFDD0)
            || c == QChar(0xFDD1))
            return false;
    }
    return true;
}

QString PageRules::toMemoText(QStringView text) const
{
    return m_encoding.toStorable(LineBreaks::toLineFeeds(text));
}

int PageRules::fileLength(QStringView memoText) const
{
    return int(m_encoding.fileLength(memoText, m_lineBreak));
}

int PageRules::pageFileLength(QStringView memoText) const
{
    return m_encoding.headerLength() + fileLength(memoText);
}

QList<PageRules::Replacement> PageRules::replacementsIn(QStringView line) const
{
    QList<Replacement> replacements;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A whole surrogate pair is tested as one character, a lone half by itself.
        const qsizetype n
            = line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QStringView ch = line.sliced(i, n);
        const QString stored = m_encoding.toStorable(ch);
        if (stored != ch)
            replacements.append({ i, i + n, stored });
        i += n - 1;
    }
    return replacements;
}
