#pragma once

#include "platform/sheetpainter.h"

#include <QFont>
#include <QStringList>

class QPrinter;

// A print job on the application's printer: the lines laid out on sheets and printed one sheet at
// a time. Between sheets it yields to the user and, once it takes a while, shows its progress,
// where Cancel ends it after the current sheet. One job runs at a time.
class PrintJob
{
public:
    // Prints the lines, each followed by a line end, in the font at its point size: every line once,
    // whatever range or number of copies the printer was set to. Works on copies, since the window
    // that asked may close while the job yields. Throws "Printing in progress" while another job
    // runs, "Printer selected is not valid" when the printer cannot be opened.
    static void printLines(QFont font, QStringList lines);

    static bool running() { return s_current != nullptr; }
    // Throws "Printing in progress" while a job runs: commands that would change the printer under it
    // are refused.
    static void refuseWhileRunning();

    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

private:
    // Opens the printer; from then on this is the running job, until it is destroyed.
    PrintJob(QPrinter &printer, QFont font);
    ~PrintJob();

    void print(const QStringList &lines);

    static inline PrintJob *s_current = nullptr;

    SheetPainter m_sheets;
};
