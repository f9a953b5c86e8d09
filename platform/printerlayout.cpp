#include "platform/printerlayout.h"

#include "platform/tabstops.h"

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
        qsizetype n = fitting(run, room);
        if (n == 0) {
            if (m_pos.x() > 0) {
                newLine();
                continue;
            }
            n = 1; // a character wider than the sheet still goes on it
        }
        const QStringView part = run.first(n);
        m_placements.append({ m_sheet, m_pos, part.toString() });
        m_sheetUsed = true;
        m_tallest = qMax(m_tallest, m_metrics.fontHeight);
        m_pos.setX(m_pos.x() + m_metrics.textWidth(part));
        run = run.sliced(n);
        if (!run.isEmpty())
            newLine();
    }
}

qsizetype PrinterLayout::fitting(QStringView run, qreal width) const
{
    const auto fits = [&](qsizetype n) { return m_metrics.textWidth(run.first(n)) <= width; };
    // Gallop, then halve: a long line costs little more than the part that fits.
    qsizetype good = 0;
    qsizetype bad = run.size() + 1;
    for (qsizetype probe = 1; probe <= run.size(); probe *= 2) {
        if (!fits(probe)) {
            bad = probe;
            break;
        }
        good = probe;
    }
    if (bad > run.size() && good < run.size()) {
        if (fits(run.size()))
            return run.size();
        bad = run.size();
    }
    while (bad - good > 1) {
        const qsizetype mid = (good + bad) / 2;
        if (fits(mid))
            good = mid;
        else
            bad = mid;
    }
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
