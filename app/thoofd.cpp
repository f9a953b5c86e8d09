#include "app/thoofd.h"

#include "app/pagepreview.h"
#include "app/pagestatus.h"
#include "app/taboutbox.h"
#include "app/tagcheckpanel.h"
#include "document/tsub.h"
#include "platform/application.h"
#include "wizard/ttabbednotebookdlg.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProxyStyle>
#include <QTimer>

namespace {

const QLatin1String Placeholder("Enter your text here...");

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

} // namespace

Thoofd::Thoofd(QWidget *parent)
    : MdiForm(parent)
    , previewDock([this] { return pagePreview->dock(); })
    , previewView([this] { return pagePreview->view(); })
    , TagCheckDock([this] { return tagCheck->dock(); })
    , TagCheckList([this] { return tagCheck->list(); })
{
    setupUi(this);
    mdiClient->setBackground(Qt::white);
    attachClient(mdiClient);
    // The tool bar's own style only: its buttons keep the application's.
    auto *flush = new FlushToolBarStyle;
    flush->setParent(speedBar);
    speedBar->setStyle(flush);
    pageStatus = new PageStatus(this);
    tagCheck = new TagCheckPanel(this);
    pagePreview = new PagePreview(this);
    connect(this, &MdiForm::closed, pagePreview, &PagePreview::saveState);

    OpenFileDialoog.Filter
        = QStringLiteral("HTM-files|*.HTM|IMG-files|*.GIF;*.JPG|TXT-files|*.TXT|ALL files|*.*");

    bindHandler(Nieuw1, this, &Thoofd::Nieuw1Click);
    bindHandler(Openen1, this, &Thoofd::Openen1Click);
    bindHandler(Afsluiten1, this, &Thoofd::Afsluiten1Click);
    bindHandler(Vertical1, this, &Thoofd::Vertical1Click);
    bindHandler(Horizontal1, this, &Thoofd::Horizontal1Click);
    bindHandler(Help1, this, &Thoofd::Help1Click);
    bindHandler(About1, this, &Thoofd::About1Click);
    bindHandler(SpeedButton1, &QToolButton::clicked, this, &Thoofd::Openen1Click);
    bindHandler(SpeedButton2, &QToolButton::clicked, this, &Thoofd::Nieuw1Click);
    bindHandler(SpeedButton4, &QToolButton::clicked, this, &Thoofd::SpeedButton4Click);
}

Thoofd::~Thoofd()
{
    // The client area and the dock report their last changes while the frame is half destroyed: the
    // preview must not hear them.
    delete pagePreview;
}

void Thoofd::Nieuw1Click()
{
    auto *sub = new TSub(this);
    sub->Memo1->Lines.Add(pageSkeleton());
    sub->Memo1->setSelStart(placeholderPosition());
}

const QStringList &Thoofd::pageSkeleton()
{
    static const QStringList skeleton { QStringLiteral("<HTML>"), QStringLiteral("<BODY>"), QString(),
        Placeholder, QString(), QStringLiteral("</BODY>"), QStringLiteral("</HTML>") };
    return skeleton;
}

int Thoofd::placeholderPosition()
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

void Thoofd::Openen1Click()
{
    if (!OpenFileDialoog.Execute())
        return;
    auto *sub = new TSub(this);
    sub->OpenFile(OpenFileDialoog.FileName);
}

void Thoofd::openFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        runGuarded([&] {
            if (TSub *open = pageFor(path)) {
                QMdiSubWindow *window = open->subWindow();
                if (window->isMinimized())
                    window->showNormal();
                clientArea()->setActiveSubWindow(window);
                return;
            }
            auto *sub = new TSub(this);
            sub->openOrBindNewFile(path);
        });
    }
}

void Thoofd::openFilesOnceSettled(const QStringList &paths)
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

void Thoofd::resizeEvent(QResizeEvent *event)
{
    MdiForm::resizeEvent(event);
    // Still being given its size: wait a little longer, but not for ever (no window manager, say).
    constexpr qint64 LongestWait = 1000;
    if (m_settled && m_settled->isActive() && m_shown.elapsed() < LongestWait)
        m_settled->start();
}

void Thoofd::receiveFiles(const QStringList &paths)
{
    openFiles(paths);
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

TSub *Thoofd::pageFor(const QString &path) const
{
    const QString wanted = fileIdentity(path);
    for (MdiChild *child : children()) {
        auto *sub = qobject_cast<TSub *>(child);
        if (sub && !sub->isClosing() && !sub->pathName().isEmpty() && fileIdentity(sub->pathName()) == wanted)
            return sub;
    }
    return nullptr;
}

void Thoofd::Afsluiten1Click()
{
    close();
}

void Thoofd::Vertical1Click()
{
    cascade();
}

void Thoofd::Horizontal1Click()
{
    tileHorizontal();
}

void Thoofd::Help1Click()
{
    // ?, Help is in the menu and does nothing, on purpose.
}

void Thoofd::About1Click()
{
    auto *box = new TAboutBox(this);
    box->show();
}

void Thoofd::SpeedButton4Click()
{
    // A new wizard for every press; earlier ones stay as they are.
    auto *wizard = new TTabbedNotebookDlg(this);
    wizard->show();
}
