#include "platform/printjob.h"

#include "pageformat/error.h"
#include "platform/application.h"
#include "platform/printer.h"

#include <QPrinter>
#include <QProgressDialog>

void PrintJob::refuseWhileRunning()
{
    if (running())
        throw Error(QStringLiteral("Printing in progress"));
}

void PrintJob::printLines(QFont font, QStringList lines)
{
    PrintJob job(applicationPrinter(), std::move(font));
    job.print(lines);
}

PrintJob::PrintJob(QPrinter &printer, QFont font)
    : m_sheets(printer, std::move(font))
{
    // Before anything else: the running job's printer stays as the job found it.
    refuseWhileRunning();
    // Every line is printed once, whatever range or number of copies the dialog offered.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setCopyCount(1);
    printer.setDocName(QString());
    if (!m_sheets.begin())
        throw Error(QStringLiteral("Printer selected is not valid"));
    s_current = this;
}

PrintJob::~PrintJob()
{
    s_current = nullptr;
}

void PrintJob::print(const QStringList &lines)
{
    PrinterLayout layout(m_sheets.metrics());
    for (const QString &line : lines) {
        layout.write(line);
        layout.write(u"\r\n");
    }

    const int sheets = layout.sheetCount();
    // Shown only once the job takes a while; it does not block the rest of the application.
    QProgressDialog progress(QString(), QStringLiteral("Cancel"), 0, sheets);
    progress.setWindowTitle(Application::title());
    progress.setWindowModality(Qt::NonModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    const QList<PrintPlacement> &placements = layout.placements();
    qsizetype next = 0;
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        if (sheet > 1) {
            QCoreApplication::processEvents();
            if (progress.wasCanceled()) {
                m_sheets.abort();
                return;
            }
            m_sheets.nextSheet();
        }
        progress.setLabelText(QStringLiteral("Printing sheet %1 of %2").arg(sheet).arg(sheets));
        progress.setValue(sheet - 1);
        for (; next < placements.size() && placements.at(next).sheet == sheet; ++next)
            m_sheets.paint(placements.at(next));
    }
    m_sheets.end();
}
