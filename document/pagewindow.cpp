#include "document/pagewindow.h"

#include "document/sizetest.h"
#include "pageformat/filenames.h"
#include "platform/application.h"

#include <QFileInfo>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTextDocument>

#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace {

// Qt shows "[*]" in a title as "*" while the window is modified and as nothing otherwise, and
// "[*][*]" as "[*]": the title is the name, doubled where it holds the mark, followed by the mark.
const QLatin1String Mark("[*]");
const QLatin1String DoubledMark("[*][*]");

QString titleFor(QString name)
{
    return name.replace(Mark, DoubledMark) + Mark;
}

// The caption of a page without a file, as the save question names it.
const QLatin1String Untitled("untitled");

} // namespace

PageWindow::PageWindow(MdiFrame *frame, QObject *owner)
    : MdiChild(frame, owner)
{
    m_form.setupUi(this);

    saveDialog.Filter = QStringLiteral("HTML-files|*.HTM");
    saveDialog.OverwritePrompt = true;
    pictureDialog.Filter = QStringLiteral("Text-files|*.txt|Image-files|*.gif; *.jpg|All files|*.*");
    pictureDialog.OverwritePrompt = true;

    setTagColours(tagColoursChosen());
    applySmallPagesChoice();
    updateTitle();
    connect(editor()->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    connect(editor()->document(), &QTextDocument::contentsChange, this, [this] { ++m_changes; });
    connect(editor(), &PageMemo::filesDropped, this, [this](const QStringList &paths, int position) {
        runGuarded([&] { filesDropped(paths, position); });
    });
    showInFrame();
    editor()->setFocus();
}

void PageWindow::OpenFile(const QString &name)
{
    if (!SizeTest(this, name, PageMemo::limits()))
        return;
    PageFile::FileVersion read;
    editor()->Lines.LoadFromFile(name, &read);
    // Named only once the text is in, so a failed load never leaves the window bound to the file.
    m_path = name;
    m_onDisk = { m_path, read };
    updateTitle();
    editor()->setSelStart(0);
    editor()->ensureCursorVisible();
    editor()->setModified(false);
}

void PageWindow::openOrBindNewFile(const QString &name)
{
    struct stat st = {};
    // Only a name that is not there: a file that cannot be reached is refused as Open refuses it.
    if (::stat(nativeFileName(name).constData(), &st) == 0 || errno != ENOENT) {
        OpenFile(name);
        return;
    }
    m_path = name;
    // Not there yet: a file another program makes there meanwhile is not overwritten unasked.
    m_onDisk = { m_path, PageFile::FileVersion::absent() };
    updateTitle();
}

void PageWindow::closePage()
{
    requestClose();
}

bool PageWindow::save()
{
    if (m_path.isEmpty())
        return saveAs();
    if (m_onDisk.path == m_path && PageFile::changedSince(m_path, m_onDisk.version)) {
        const QString question
            = QStringLiteral("The file %1 was changed by another program since it was opened. "
                             "Overwrite it?")
                  .arg(ExtractFileName(m_path));
        if (MessageDlg(
                question, MsgDlgType::Confirmation, { MsgDlgBtn::Yes, MsgDlgBtn::No }, this, MsgDlgBtn::No)
            != MsgDlgBtn::Yes)
            return false;
    }
    m_onDisk = { m_path, editor()->Lines.SaveToFile(m_path) };
    editor()->setModified(false);
    return true;
}

bool PageWindow::saveAs()
{
    saveDialog.FileName = m_path;
    if (!saveDialog.Execute())
        return false;
    // The page takes the new name only once it is saved there: a refused save keeps the old one.
    const QString oldPath = std::exchange(m_path, saveDialog.FileName);
    bool saved = false;
    const auto restore = qScopeGuard([&] {
        if (!saved) {
            m_path = oldPath;
            updateTitle();
        }
    });
    updateTitle();
    saved = save();
    return saved;
}

void PageWindow::FormCloseQuery(bool &canClose)
{
    if (!editor()->Modified())
        return;
    const QString name = caption().isEmpty() ? QString(Untitled) : caption();
    const MsgDlgBtn answer = MessageDlg(QStringLiteral("Save \"%1\"?").arg(name), MsgDlgType::Confirmation,
        { MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel }, this);
    // Backing out keeps the window and its text, as does a save the user cancels; a failed save
    // throws, which keeps them too.
    if (answer == MsgDlgBtn::Yes)
        canClose = save();
    else if (answer == MsgDlgBtn::Cancel)
        canClose = false;
}

QString PageWindow::caption() const
{
    return m_path.isEmpty() ? QString(Untitled) : ExtractFileName(m_path);
}

QString PageWindow::folderName() const
{
    return m_path.isEmpty() ? QString() : QFileInfo(QFileInfo(m_path).absolutePath()).fileName();
}

void PageWindow::showFolderInTitle(bool show)
{
    if (show == m_folderInTitle)
        return;
    m_folderInTitle = show;
    updateTitle();
}

void PageWindow::updateTitle()
{
    QString shown = caption();
    if (m_folderInTitle && !folderName().isEmpty())
        shown += QStringLiteral(" \u2014 ") + folderName();
    const QString path = m_path.isEmpty() ? QString() : QFileInfo(m_path).absoluteFilePath();
    const bool renamed = m_shownPath != path;
    m_shownPath = path;
    setWindowTitle(titleFor(shown));
    subWindow()->setToolTip(path);
    if (renamed)
        emit pathChanged();
}

void PageWindow::FormClose()
{
    // Empty on purpose: the handler the window's close names, with nothing left to do, since the
    // frame destroys a closed page window itself (its sub-window deletes itself on close).
}
