#include "platform/printerlayout.h"

#include "platform/tabstops.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr QChar Tab(u'\t');
constexpr QChar Cr(u'\r');
constexpr QChar Lf(u'\n');
constexpr QChar FormFeed(u'\f');

bool isControl(QChar c)
{
    return c == Tab || c == Cr || c == Lf || c == FormFeed;
}

} // namespace

PrinterLayout::PrinterLayout(PrinterMetrics metrics)
    : m_metrics(std::move(metrics))
{
}

void PrinterLayout::write(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (!isControl(c)) {
            qsizetype end = i;
            while (end < text.size() && !isControl(text.at(end)))
                ++end;
            drawRun(text.mid(i, end - i));
            i = end;
            continue;
        }
        if (c == Tab) {
            const qreal step = TabStopCharacters * m_metrics.averageCharWidth;
            const qreal next = step > 0 ? (std::floor(m_pos.x() / step) + 1) * step : m_pos.x();
            if (next > m_metrics.printable.width())
                newLine();
            else
                m_pos.setX(next);
        } else if (c == Lf) {
            newLine();
        } else if (c == FormFeed) {
            newSheet();
            m_sheetUsed = true;
        }
        // CR only ends the run, which is already drawn.
        ++i;
    }
}

void PrinterLayout::drawRun(QStringView run)
{
    while (!run.isEmpty()) {
        const qreal room = m_metrics.printable.width() - m_pos.x();
        qreal partWidth = 0;
        qsizetype n = fitting(run, room, partWidth);
        // A character outside the Basic Multilingual Plane is never cut in two.
        const auto splitsPair = [&](qsizetype at) {
            return at < run.size() && run[at].isLowSurrogate() && run[at - 1].isHighSurrogate();
        };
        if (n > 0 && splitsPair(n)) {
            --n;
            partWidth = m_metrics.textWidth(run.first(n));
        }
        if (n == 0) {
            if (m_pos.x() > 0) {
                newLine();
                continue;
            }
            n = splitsPair(1) ? 2 : 1; // a character wider than the sheet still goes on it
            partWidth = m_metrics.textWidth(run.first(n));
        }
        const QStringView part = run.first(n);
        m_placements.append({ m_sheet, m_pos, part.toString() });
        m_sheetUsed = true;
        m_tallest = qMax(m_tallest, m_metrics.fontHeight);
        m_pos.setX(m_pos.x() + partWidth);
        run = run.sliced(n);
        if (!run.isEmpty())
            newLine();
    }
}

qsizetype PrinterLayout::fitting(QStringView run, qreal width, qreal &fittingWidth)
{
    // Each measurement shapes the text again, so the search starts where the answer most likely is:
    // as many characters as the last full line held (in proportion to the room), or as the average
    // width lets in; from there it widens its steps until it passes the answer, then halves. A
    // run that fits whole is measured once, a line that holds as many as the last one twice.
    const qsizetype size = run.size();
    const auto widthOf = [&](qsizetype n) { return m_metrics.textWidth(run.first(n)); };
    qreal guess = size;
    if (m_lastFit > 0 && m_lastFitRoom > 0)
        guess = m_lastFit * (width / m_lastFitRoom);
    else if (m_metrics.averageCharWidth > 0)
        guess = width / m_metrics.averageCharWidth;
    const qsizetype start = qBound(qsizetype(1), qsizetype(std::min(guess, qreal(size))), size);

    // At every step, the first good characters fit and the first bad do not.
    qsizetype good = 0;
    qreal goodWidth = 0;
    qsizetype bad = size + 1;
    if (const qreal w = widthOf(start); w <= width) {
        good = start;
        goodWidth = w;
        for (qsizetype step = 1; good < size; step *= 2) {
            const qsizetype probe = std::min(size, good + step);
            const qreal probeWidth = widthOf(probe);
            if (probeWidth > width) {
                bad = probe;
                break;
            }
            good = probe;
            goodWidth = probeWidth;
        }
    } else {
        bad = start;
        for (qsizetype step = 1; bad > 1; step *= 2) {
            const qsizetype probe = std::max(qsizetype(1), bad - step);
            const qreal probeWidth = widthOf(probe);
            if (probeWidth <= width) {
                good = probe;
                goodWidth = probeWidth;
                break;
            }
            bad = probe;
        }
    }
    while (bad - good > 1) {
        const qsizetype mid = (good + bad) / 2;
        const qreal midWidth = widthOf(mid);
        if (midWidth <= width) {
            good = mid;
            goodWidth = midWidth;
        } else {
            bad = mid;
        }
    }
    if (good > 0 && good < size) {
        m_lastFit = good;
        m_lastFitRoom = width;
    }
    fittingWidth = goodWidth;
    return good;
}

void PrinterLayout::newLine()
{
    // Printer pixels between one line's tallest text and the next line.
    constexpr qreal LineGap = 2;
    // A new sheet starts when the next line would lie within this many lines of the sheet's foot.
    constexpr int LinesKeptFree = 2;
    const qreal height = m_tallest > 0 ? m_tallest + LineGap : m_metrics.fontHeight;
    m_pos = QPointF(0, m_pos.y() + height);
    m_tallest = 0;
    if (m_pos.y() > m_metrics.printable.height() - LinesKeptFree * height)
        newSheet();
}

void PrinterLayout::newSheet()
{
    if (m_sheetUsed)
        ++m_sheet;
    m_sheetUsed = false;
    m_pos = QPointF();
    m_tallest = 0;
}
