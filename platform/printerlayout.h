#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <functional>

// What laying text out needs to know of the sheet and the font, in printer pixels.
struct PrinterMetrics
{
    QSizeF printable; // the printable area; positions start at its top left corner
    qreal fontHeight = 0;
    qreal averageCharWidth = 0;
    std::function<qreal(QStringView)> textWidth;
};

// One run of text drawn on a sheet (numbered from 1), its top left corner at position.
struct PrintPlacement
{
    int sheet = 1;
    QPointF position;
    QString text;

    bool operator==(const PrintPlacement &) const = default;
};

// The printer's text device without the printer: it places the text it is given on sheets.
// Characters that do not fit the printable width continue on the next line; a tab goes to the
// next multiple of eight average character widths; CR ends a run, LF starts the next line, a form
// feed the next sheet.
class PrinterLayout
{
public:
    explicit PrinterLayout(PrinterMetrics metrics);

    void write(QStringView text);

    const QList<PrintPlacement> &placements() const { return m_placements; }
    // Sheets the job prints: at least one, and a sheet that was only moved to by running out of
    // room is not printed empty.
    int sheetCount() const { return m_sheetUsed ? m_sheet : m_sheet - 1; }

private:
    void drawRun(QStringView run);
    void newLine();
    void newSheet();
    // How many characters of run fit in width, and their width.
    qsizetype fitting(QStringView run, qreal width, qreal &fittingWidth);

    PrinterMetrics m_metrics;
    QList<PrintPlacement> m_placements;
    int m_sheet = 1;
    bool m_sheetUsed = true;
    QPointF m_pos;
    qreal m_tallest = 0; // tallest text drawn on the current line, 0 when nothing was
    // How many characters the last line cut short held, in how much room: where the next search starts.
    qsizetype m_lastFit = 0;
    qreal m_lastFitRoom = 0;
};
