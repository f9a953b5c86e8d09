#pragma once

#include "platform/printerlayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <optional>

class QPrinter;

// Paints laid-out runs on a printer's sheets, in the font it was given at its point size on paper.
class SheetPainter
{
public:
    SheetPainter(QPrinter &printer, QFont font);
    SheetPainter(const SheetPainter &) = delete;
    SheetPainter &operator=(const SheetPainter &) = delete;

    // Opens the printer on its first sheet; false when it cannot be opened.
    bool begin();
    // The printable area and the printer font, to lay the text out in; only once begun.
    PrinterMetrics metrics() const;

    void paint(const PrintPlacement &run);
    void nextSheet();
    // Ends the job with the sheets painted so far.
    void end();
    // Ends the job and drops what it did not print yet.
    void abort();

private:
    QPrinter &m_printer;
    QFont m_font;
    QPainter m_painter;
    std::optional<QFontMetricsF> m_fontMetrics;
};
