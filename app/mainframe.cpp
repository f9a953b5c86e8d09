#include "app/mainframe.h"

#include "app/aboutbox.h"
#include "app/framefocus.h"
#include "app/pagecommands.h"
#include "app/pagepreview.h"
#include "app/pagerecovery.h"
#include "app/pagestatus.h"
#include "app/reloadonchange.h"
#include "app/spellingmenu.h"
#include "app/tagcheckpanel.h"
#include "document/pagewindow.h"
#include "pageformat/recoverycopies.h"
#include "platform/application.h"
#include "wizard/pagewizard.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProxyStyle>
#include <QSettings>
#include <QTimer>

namespace {

const QLatin1String Placeholder("Enter your text here...");
const QLatin1String TabsKey("Window/Tabs");

// What tells two names of one file apart from names of two files: the canonical path, or, for a
// file that does not exist yet, its name in the canonical path of its folder.
QString fileIdentity(const QString &path)
{
    const QFileInfo info(path);
    if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : QDir(folder).filePath(info.fileName());
}

// A tool bar without margins around its items, so that the speed bar inside takes all of it.
class FlushToolBarStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
        case PM_ToolBarItemMargin:
        case PM_ToolBarFrameWidth:
        case PM_ToolBarItemSpacing:
        case PM_ToolBarHandleExtent:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

// The speed buttons' focus, drawn so that it stands out from the bar (at least 3:1, as asked of
// what is not text): the application's style draws it as a faint tint.
class FocusRingStyle : public QProxyStyle
{
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
        const QWidget *widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        // Shown when the keys came by the keyboard, as the style's own focus is.
        const State focused = State_HasFocus | State_KeyboardFocusChange;
        if (control != CC_ToolButton || (option->state & focused) != focused)
            return;
        painter->save();
        painter->setPen(QPen(option->palette.color(QPalette::Highlight).darker(160), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

} // namespace

MainFrame::MainFrame(QWidget *parent)
    : MdiFrame(parent)
    , previewDock([this] { return pagePreview->dock(); })
    , previewView([this] { return pagePreview->view(); })
    , tagCheckDock([this] { return tagCheck->dock(); })
    , tagCheckList([this] { return tagCheck->list(); })
{
    setupUi(this);
    mdiClient->setBackground(Qt::white);
    attachClient(mdiClient);
    // The tool bar's own style only: its buttons keep the application's.
    auto *flush = new FlushToolBarStyle;
    flush->setParent(speedBar);
    speedBar->setStyle(flush);
    auto *focusRing = new FocusRingStyle;
    focusRing->setParent(speedBar);
    for (QToolButton *button : { openButton, newButton, wizardButton })
        button->setStyle(focusRing);
    connect(this, &MdiFrame::activeChildChanged, this, [this](MdiChild *child) {
        auto *page = qobject_cast<PageWindow *>(child);
        if (page) {
            connect(page, &PageWindow::pathChanged, this, &MainFrame::updateTitles, Qt::UniqueConnection);
            connect(page, &QObject::destroyed, this, &MainFrame::updateTitles,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        }
        updateTitles();
        emit activePageChanged(page);
    });
    connect(windowMenu, &QMenu::aboutToShow, this, &MainFrame::updateWindowMenu);
    tabsAction->setChecked(QSettings().value(TabsKey, false).toBool());
    setTabbed(tabsAction->isChecked());
    connect(tabsAction, &QAction::triggered, this, [this](bool tabbed) {
        QSettings().setValue(TabsKey, tabbed);
        setTabbed(tabbed);
    });
    pageCommands = new PageCommands(this);
    new FrameFocus(this);
    pageStatus = new PageStatus(this);
    tagCheck = new TagCheckPanel(this);
    pagePreview = new PagePreview(this);
    new SpellingMenu(this);
    connect(this, &MdiFrame::closed, pagePreview, &PagePreview::saveState);
    pageRecovery = new PageRecovery(this, Recovery::defaultFolder());
    reloadOnChange = new ReloadOnChange(this);

    openDialog.Filter = QStringLiteral("HTM-files|*.HTM|IMG-files|*.GIF;*.JPG|TXT-files|*.TXT|ALL files|*.*");

    connect(recoveryCopiesAction, &QAction::triggered, this,
        guarded([this] { pageRecovery->setOn(recoveryCopiesAction->isChecked()); }));

    bindHandler(newAction, this, &MainFrame::newPage);
    bindHandler(openAction, this, &MainFrame::openPage);
    bindHandler(wizardAction, this, &MainFrame::openPageWizard);
    bindHandler(exitAction, this, &MainFrame::exit);
    bindHandler(cascadeAction, this, &MainFrame::cascadePages);
    bindHandler(tileAction, this, &MainFrame::tilePages);
    bindHandler(helpAction, this, &MainFrame::showHelp);
    bindHandler(aboutAction, this, &MainFrame::showAbout);
    bindHandler(openButton, &QToolButton::clicked, this, &MainFrame::openPage);
    bindHandler(newButton, &QToolButton::clicked, this, &MainFrame::newPage);
    bindHandler(wizardButton, &QToolButton::clicked, this, &MainFrame::openPageWizard);
}

MainFrame::~MainFrame()
{
    // The client area and the dock report their last changes while the frame is half destroyed: the
    // preview must not hear them.
    delete pagePreview;
    // The page windows go after the frame's own destructor: their copies are removed now, while the
    // writer is there.
    delete pageRecovery;
}

PageWindow *MainFrame::activePage() const
{
    return qobject_cast<PageWindow *>(activeChild());
}

QList<PageWindow *> MainFrame::pages() const
{
    QList<PageWindow *> result;
    for (MdiChild *child : children()) {
        if (auto *page = qobject_cast<PageWindow *>(child))
            result << page;
    }
    return result;
}

void MainFrame::updateTitles()
{
    const QList<PageWindow *> open = pages();
    QHash<QString, int> named;
    for (const PageWindow *page : open) {
        if (!page->isClosing() && !page->pathName().isEmpty())
            ++named[page->caption()];
    }
    for (PageWindow *page : open)
        page->showFolderInTitle(!page->pathName().isEmpty() && named.value(page->caption()) > 1);
}

void MainFrame::updateWindowMenu()
{
    // The list follows the menu's own items, after a separator, as Qt's MDI example has it.
    const QList<QAction *> items = windowMenu->actions();
    for (qsizetype i = items.indexOf(tabsAction) + 1; i < items.size(); ++i)
        delete items.at(i);
    const QList<PageWindow *> open = pages();
    if (open.isEmpty())
        return;
    windowMenu->addSeparator();
    // In the order they were opened, as the windows stand in the client area.
    const QList<QMdiSubWindow *> windows = clientArea()->subWindowList(QMdiArea::CreationOrder);
    int number = 0;
    for (QMdiSubWindow *window : windows) {
        auto *page = qobject_cast<PageWindow *>(window->widget());
        if (!page || page->isClosing())
            continue;
        ++number;
        QString title = page->windowTitle().replace(
            QLatin1String("[*]"), page->isWindowModified() ? QStringLiteral("*") : QString());
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                         : QStringLiteral("%1 %2").arg(number).arg(title);
        QAction *item = windowMenu->addAction(text);
        item->setCheckable(true);
        item->setChecked(page == activePage());
        connect(item, &QAction::triggered, this, [this, window] {
            if (window->isMinimized())
                window->showNormal();
            clientArea()->setActiveSubWindow(window);
        });
    }
}

void MainFrame::setTabbed(bool tabbed)
{
    clientArea()->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    if (tabbed) {
        clientArea()->setTabsClosable(true);
        clientArea()->setTabsMovable(true);
    }
}

void MainFrame::newPage()
{
    auto *page = new PageWindow(this);
    page->editor()->Lines.Add(pageSkeleton());
    page->editor()->setSelStart(placeholderPosition());
}

const QStringList &MainFrame::pageSkeleton()
{
    static const QStringList skeleton { QStringLiteral("<HTML>"), QStringLiteral("<BODY>"), QString(),
        Placeholder, QString(), QStringLiteral("</BODY>"), QStringLiteral("</HTML>") };
    return skeleton;
}

int MainFrame::placeholderPosition()
{
    // The lines before it, each with its CR LF.
    int position = 0;
    for (const QString &line : pageSkeleton()) {
        if (line == Placeholder)
            break;
        position += int(line.size()) + 2;
    }
    return position;
}

void MainFrame::openPage()
{
    if (!openDialog.Execute())
        return;
    auto *sub = new PageWindow(this);
    sub->OpenFile(openDialog.FileName);
}

void MainFrame::openFiles(const QStringList &paths)
{
    // Each name is told apart once, and each open page once: a long list costs its length.
    QHash<QString, PageWindow *> open = openPages();
    int opened = 0;
    qsizetype left = 0;
    for (const QString &path : paths) {
        runGuarded([&] {
            const QString identity = fileIdentity(path);
            if (PageWindow *page = open.value(identity); page && !page->isClosing()) {
                QMdiSubWindow *window = page->subWindow();
                if (window->isMinimized())
                    window->showNormal();
                clientArea()->setActiveSubWindow(window);
                return;
            }
            if (opened == MostOpenedAtOnce) {
                ++left;
                return;
            }
            ++opened;
            auto *sub = new PageWindow(this);
            sub->openOrBindNewFile(path);
            if (!sub->pathName().isEmpty())
                open.insert(identity, sub);
        });
    }
    if (left > 0) {
        MessageDlg(QStringLiteral("%1 more files were not opened: Corvane opens at most %2 at once.")
                       .arg(left)
                       .arg(MostOpenedAtOnce),
            MsgDlgType::Information, { MsgDlgBtn::OK }, this);
    }
}

void MainFrame::openFilesOnceSettled(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    m_filesToOpen += paths;
    if (!m_settled) {
        m_settled = new QTimer(this);
        m_settled->setSingleShot(true);
        m_settled->setInterval(150);
        connect(m_settled, &QTimer::timeout, this,
            guarded([this] { openFiles(std::exchange(m_filesToOpen, {})); }));
    }
    m_shown.start();
    m_settled->start();
}

void MainFrame::resizeEvent(QResizeEvent *event)
{
    MdiFrame::resizeEvent(event);
    // Still being given its size: wait a little longer, but not for ever (no window manager, say).
    constexpr qint64 LongestWait = 1000;
    if (m_settled && m_settled->isActive() && m_shown.elapsed() < LongestWait)
        m_settled->start();
}

void MainFrame::receiveFiles(const QStringList &paths)
{
    openFiles(paths);
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

QHash<QString, PageWindow *> MainFrame::openPages() const
{
    QHash<QString, PageWindow *> byIdentity;
    for (PageWindow *page : pages()) {
        // Most recently active first: of two windows bound to one file, that one comes to the front.
        if (!page->isClosing() && !page->pathName().isEmpty()) {
            const QString identity = fileIdentity(page->pathName());
            if (!byIdentity.contains(identity))
                byIdentity.insert(identity, page);
        }
    }
    return byIdentity;
}

void MainFrame::exit()
{
    close();
}

void MainFrame::cascadePages()
{
    cascade();
}

void MainFrame::tilePages()
{
    tileHorizontal();
}

void MainFrame::showHelp()
{
    // ?, Help is in the menu and does nothing, on purpose.
}

void MainFrame::showAbout()
{
    auto *box = new AboutBox(this);
    box->show();
}

void MainFrame::openPageWizard()
{
    // A new wizard for every press; earlier ones stay as they are.
    auto *wizard = new PageWizard(this);
    wizard->show();
}
