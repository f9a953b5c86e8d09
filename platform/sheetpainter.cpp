#include "platform/sheetpainter.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>

SheetPainter::SheetPainter(QPrinter &printer, QFont font)
    : m_printer(printer)
    , m_font(std::move(font))
{
    if (m_font.pointSizeF() <= 0) {
        // A font given in screen pixels keeps its size as the user sees it.
        const qreal dpi
            = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96;
        m_font.setPointSizeF(m_font.pixelSize() * 72.0 / dpi);
    }
}

bool SheetPainter::begin()
{
    if (!m_painter.begin(&m_printer))
        return false;
    m_font = QFont(m_font, &m_printer);
    m_painter.setFont(m_font);
    m_fontMetrics.emplace(m_font, &m_printer);
    return true;
}

PrinterMetrics SheetPainter::metrics() const
{
    return { QSizeF(m_printer.width(), m_printer.height()), m_fontMetrics->height(),
        m_fontMetrics->averageCharWidth(),
        [metrics = *m_fontMetrics](QStringView s) { return metrics.horizontalAdvance(s.toString()); } };
}

void SheetPainter::paint(const PrintPlacement &run)
{
    // The layout places a run by its top left corner, the painter by its baseline.
    m_painter.drawText(run.position + QPointF(0, m_fontMetrics->ascent()), run.text);
}

void SheetPainter::nextSheet()
{
    m_printer.newPage();
}

void SheetPainter::end()
{
    m_painter.end();
}

void SheetPainter::abort()
{
    m_printer.abort();
    m_painter.end();
}
