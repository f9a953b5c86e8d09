#pragma once

#include "markup/markup.h"
#include "markup/textsearch.h"
#include "pageformat/pagefile.h"
#include "platform/dialogs.h"
#include "platform/mdi.h"
#include "ui_PageWindow.h"

#include <QUrl>

class TagHighlighter;

// A page window (a document window, the MDI child): one page's source in its editor, its file, name
// and encoding. It has no menu of its own: the frame's commands call the functions below on the
// active page.
class PageWindow : public MdiChild
{
    Q_OBJECT

public:
    // Shown at once inside the frame, empty and unnamed. The owner (the frame when null) destroys it
    // at the latest when it goes itself.
    explicit PageWindow(MdiFrame *frame, QObject *owner = nullptr);

    PageMemo *editor() const { return m_form.editor; }

    // Loads a page file; errors are thrown and leave the window empty and unnamed.
    void OpenFile(const QString &name);
    // As OpenFile, but a name that does not exist yet names the empty window, and Save creates the
    // file: the way files named on the command line open.
    void openOrBindNewFile(const QString &name);

    const QString &pathName() const { return m_path; }
    // The page's name, as the save question says it: its file's name, or "untitled".
    QString caption() const;
    // The name of the folder its file is in; empty without a file.
    QString folderName() const;
    // The title shows the page's name, and with show its folder too ("index.html — blog"): the frame
    // asks for it where another open page has the same name. A changed page also shows "*".
    void showFolderInTitle(bool show);
    // Moves on with every edit of the page's text.
    quint64 changeCount() const override { return m_changes; }

    // Page menu
    void cut();
    void paste();
    void deleteSelection();
    void selectAll();
    // Save and Save as; false when the page was not saved (the user cancelled a dialog).
    bool save();
    bool saveAs();
    void closePage();
    // Page, Find and Replace: the frame's find dialog, filled with the selection; Find next and
    // Find previous go on with what it seeks.
    void find();
    void findNext();
    void findPrevious();
    void replace();

    // Find and replace on this page, for the find dialog. The query is as the user typed it; it is
    // sought as the page would hold it (line breaks as line breaks, in a Windows-1252 page a
    // character it cannot hold as its reference).
    // Selects the next match after the selection (backward: the one before it).
    TextSearch::Match findText(const TextSearch::Query &query, TextSearch::Direction direction);
    // A selection that is a match gives way to value as one undo step; then the next match is
    // selected. Nothing when the page could not hold the value, which beeped and changed nothing.
    std::optional<TextSearch::Match> replaceText(const TextSearch::Query &query, const QString &value);
    // Every match gives way to value, as one undo step: how many did, or nothing when the page
    // could not hold the result, which beeped and changed nothing.
    std::optional<int> replaceAllText(const TextSearch::Query &query, const QString &value);

    // Insert and Text menus: every command of the markup table runs from its menu item.
    void runMarkupCommand(const Markup::Command &command);
    void insertTextFile();

    // Options menu
    bool wordWrap() const;
    void setWordWrap(bool wrap);
    void chooseFont();
    void printPage();
    void setUpPrinter();
    // Options, Encoding: the page in another encoding.
    void convertToWindows1252();
    void convertToUtf8();
    // Options, Line breaks: the page's file with CR LF, LF or CR between its lines, as one step of
    // Undo; refused whole with a beep when the page could not hold the result.
    void convertLineBreaks(LineBreak::Kind kind);
    // Options, 32 KB pages: checked (as at first), a page holds at most 32758 bytes and a larger
    // file is refused; unchecked, pages and files of up to 16 MiB. Remembered, and every page
    // follows it at once.
    static bool smallPagesChosen();
    static void setSmallPages(bool on);
    // Sets every page to the limits the choice stands for, and returns them.
    static PageFile::Limits applySmallPagesChoice();
    // Options, Check tags has no handler here: the frame runs it on the active page and lists what it
    // finds in a dock of its own.

    // Whether this page's tags are coloured; the menu item shows it.
    bool tagColours() const { return m_tagColours != nullptr; }
    void setTagColours(bool on);
    // The choice Options, Colour tags last made; on until it is first made. Remembered for new pages.
    static bool tagColoursChosen();
    static void chooseTagColours(bool on);
    // Options, Preview is answered by the frame's preview dock, which follows the active page.
    // Options, View in browser: the page in the desktop's web browser. A named page that holds what
    // its file holds opens as that file; any other as a copy in the page's encoding that finds its
    // pictures and links from folderAddress().
    void viewInBrowser();

    // The address of the folder the page's pictures and links are found from, ending in '/': its
    // file's folder, or the working folder for a page without a name.
    QUrl folderAddress() const;

    SaveDialog saveDialog { this };
    OpenDialog pictureDialog { this };
    FontDialog fontDialog { this };
    PrintDialog printDialog { this };
    PrinterSetupDialog printerSetupDialog { this };

signals:
    // The page is bound to another file, or to one for the first time.
    void pathChanged();

protected:
    void FormCloseQuery(bool &canClose) override;
    void FormClose() override;

private:
    void updateTitle();
    // Dropped pictures become image tags at the drop point; other files open as pages.
    void filesDropped(const QStringList &paths, int position);
    // True when the page's file on disk holds what the page holds.
    bool fileHoldsPage() const;

    Ui_PageWindow m_form;
    QString m_path;
    // The whole path the title and tooltip were last made for.
    QString m_shownPath;
    bool m_folderInTitle = false;
    TagHighlighter *m_tagColours = nullptr;
    quint64 m_changes = 0;
    // The file this window last read or wrote, as it was then.
    struct
    {
        QString path;
        PageFile::FileVersion version;
    } m_onDisk;
};
