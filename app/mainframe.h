#pragma once

#include "app/madeonuse.h"
#include "platform/dialogs.h"
#include "platform/mdi.h"
#include "preview/previewview.h"

#include "ui_MainFrame.h"
#include <QDockWidget>
#include <QElapsedTimer>
#include <QHash>
#include <QListWidget>

class PageCommands;
class PagePreview;
class PageStatus;
class QTimer;
class TagCheckPanel;
class PageWindow;

// MainFrame is the main frame: speed bar, menu bar, status bar, the client area that
// holds the page windows, the preview dock beside it and the tag check's dock below.
class MainFrame : public MdiFrame, public Ui_MainFrame
{
    Q_OBJECT

public:
    explicit MainFrame(QWidget *parent = nullptr);
    ~MainFrame() override;

    // The page the frame's commands act on: the active page window, or none.
    PageWindow *activePage() const;
    // The open pages, most recently active first.
    QList<PageWindow *> pages() const;

    // File, New: a page from the skeleton, the caret at the start of its placeholder line.
    void newPage();
    // File, Open.
    void openPage();
    // File, Exit.
    void exit();
    // Window, Cascade.
    void cascadePages();
    // Window, Tile.
    void tilePages();
    void showHelp();
    void showAbout();
    // The speed bar's page wizard button.
    void openPageWizard();

    // Opens each file in a page window of its own, in order, as File, Open does, except that a name
    // that does not exist yet opens as an empty page bound to it. Each file's error is reported on
    // its own before the next file opens. A file already open brings its window to the front instead.
    // At most MostOpenedAtOnce new windows open; a box then says how many files were left.
    void openFiles(const QStringList &paths) override;
    static constexpr int MostOpenedAtOnce = 100;
    // Files that another start of the program handed over: opens them and comes to the front.
    void receiveFiles(const QStringList &paths);
    // Files named at start-up: opened once the frame has its size. A window manager maximises the
    // frame a moment after it is shown, and new page windows take their size from the client area.
    void openFilesOnceSettled(const QStringList &paths);

    // The seven lines File, New starts a page from, and where the placeholder line among them starts.
    static const QStringList &pageSkeleton();
    static int placeholderPosition();

    OpenDialog openDialog { this };
    PageCommands *pageCommands = nullptr;
    PageStatus *pageStatus = nullptr;
    TagCheckPanel *tagCheck = nullptr;
    PagePreview *pagePreview = nullptr;
    // The docks and their widgets, made when first shown (or used).
    MadeOnUse<QDockWidget> previewDock;
    MadeOnUse<PreviewView> previewView;
    MadeOnUse<QDockWidget> tagCheckDock;
    MadeOnUse<QListWidget> tagCheckList;

    // The speed bar is always there and the preview has its own item: no menu to hide them.
    QMenu *createPopupMenu() override { return nullptr; }

signals:
    // Another page is active now, or none (nullptr): the commands, the status bar, the preview and
    // the tag check follow it.
    void activePageChanged(PageWindow *page);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Pages of the same file name show their folders in their titles.
    void updateTitles();
    // The Window menu's list of the open pages, a check on the active one.
    void updateWindowMenu();
    void setTabbed(bool tabbed);

    QStringList m_filesToOpen;
    QTimer *m_settled = nullptr;
    QElapsedTimer m_shown;

    // The open page windows bound to files, by the files' identities.
    QHash<QString, PageWindow *> openPages() const;
};
