#pragma once

#include "bareframe.h"
#include "pages.h"
#include "platform/dialogs.h"

#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>

class MainFrame;
class PageWindow;

// Answers the dialogs a case opens as the user would: a file dialog with the file the case named,
// a print dialog with OK. Any other dialog (an error box) is a fault of the case; it is kept, for
// the table's foot, and backs out.
class BenchDialogs : public DialogHandler
{
public:
    BenchDialogs();
    ~BenchDialogs() override;

    void exec(ModalDialog &dialog) override;

    QString file;
    QStringList unexpected;

private:
    DialogHandler *m_previous;
};

// Both sides of the cases, shown side by side on the same screen: Corvane's main frame, and the bare
// frame whose editors are bare QPlainTextEdits with the page memo's font, frame, line wrap and
// scroll bars, in sub-windows sized so that their viewports are as large as a page window's.
class Workbench
{
public:
    Workbench();
    ~Workbench();

    MainFrame *frame = nullptr;
    BareFrame bare;
    BenchDialogs dialogs;
    // Corvane prints through the application's printer; the bare side through this one, set up
    // alike. Both print into PDF files in the scratch folder.
    QPrinter barePrinter { QPrinter::HighResolution };

    // The page memo's font, which every bare editor gets.
    QFont pageFont;

    // A file in the scratch folder, written with bytes.
    QString writeFile(const QString &name, const QByteArray &bytes);
    QString scratchPath(const QString &name) const { return m_dir.filePath(name); }

    // A page window of Corvane's with the page file opened as File, Open opens it.
    PageWindow *openOurs(const QString &path);
    // An empty bare editor, shown.
    QPlainTextEdit *newBare();

    struct Pair
    {
        PageWindow *ours;
        QPlainTextEdit *bare;
    };
    // The page on both sides.
    Pair open(PageKind kind, int room = 0);
    // A page file on both sides, the bare editor holding text, its decoded text.
    Pair open(const QByteArray &file, const QString &text);

    // Works out at once what the pages' tag colours left to work out while idle; whether there was any.
    bool colourPages();

    // Closes every page window of both frames, without questions.
    void closeAll();

private:
    QTemporaryDir m_dir;
    QSize m_bareWindowSize;
    int m_files = 0;
};

// Closes the window of an editor made by Workbench::newBare(), or a page window of Corvane's,
// unasked, and lets it go.
void closeBare(QPlainTextEdit *editor);
void closeOurs(PageWindow *page);
