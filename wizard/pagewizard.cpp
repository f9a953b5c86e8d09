#include "wizard/pagewizard.h"

#include "document/pagetoobigbox.h"
#include "document/pagewindow.h"
#include "document/sizetest.h"
#include "pageformat/filenames.h"
#include "platform/announcement.h"
#include "platform/application.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTabBar>

PageWizard::PageWizard(MdiFrame *frame)
    : QDialog(frame)
    , m_frame(frame)
{
    setupUi(this);
    // An ordinary sizeable window that can be maximised, yet keeps a dialog's Enter and Esc keys.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);

    QFont tabFont(QStringLiteral("MS Sans Serif"));
    tabFont.setPointSize(9);
    wizardPages->tabBar()->setFont(tabFont);
    wizardPages->setCurrentIndex(0);
    // Labels size themselves to their caption: where the fonts here run wider than the layout's,
    // a caption must not be cut off.
    for (QLabel *label : wizardPages->findChildren<QLabel *>())
        label->resize(label->size().expandedTo(label->sizeHint()));
    // The colour buttons in one row, likewise: a wider caption pushes the buttons after it along.
    int rowEnd = 0;
    for (QRadioButton *button : { blackButton, blueButton, redButton, whiteButton, yellowButton }) {
        button->resize(button->size().expandedTo(button->sizeHint()));
        if (button->x() < rowEnd)
            button->move(rowEnd, button->y());
        rowEnd = button->geometry().right() + 1;
    }

    // The notebook comes first in the tab order and so holds the focus at the start, where Ctrl+Tab
    // turns its pages; without this a dialog gives it to its default button.
    wizardPages->setFocus();

    okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    cancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    imageButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    importButton->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    // Over the notebook's lower right, where they stay whatever the window's size.
    okButton->raise();
    madeLabel->raise();
    cancelButton->raise();

    imageDialog.Filter = QStringLiteral("GIF|*.GIF|JPG|*.JPG");
    importDialog.Filter = QStringLiteral("Text-files|*.TXT|All files|*.*");

    connect(okButton, &QPushButton::clicked, this, guarded([this] { makePage(); }));
    connect(cancelButton, &QPushButton::clicked, this, guarded([this] { cancel(); }));
    connect(imageButton, &QPushButton::clicked, this, guarded([this] { pickImage(); }));
    connect(importButton, &QPushButton::clicked, this, guarded([this] { pickImportFile(); }));
}

void PageWizard::keyPressEvent(QKeyEvent *event)
{
    // The notebook turns its pages on Ctrl+Tab and Ctrl+PageDown (backwards with Shift, or
    // Ctrl+PageUp) while the focus is on one of them; the OK and Cancel buttons lie on the form
    // itself, so the keys that reach the form from there turn the pages here.
    if (event->modifiers() & Qt::ControlModifier) {
        int step = 0;
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_PageDown)
            step = 1;
        else if (event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageUp)
            step = -1;
        if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier))
            step = -1;
        if (step != 0) {
            const int pages = wizardPages->count();
            wizardPages->setCurrentIndex((wizardPages->currentIndex() + step + pages) % pages);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

PageInputs PageWizard::inputs() const
{
    PageInputs in;
    in.title = titleEdit->text();
    in.description = descriptionEdit->text();
    in.keywords = keywordsEdit->text();
    in.header = headerEdit->text();
    in.author = authorEdit->text();
    in.email = emailEdit->text();
    // The buttons in the order they are tested; the dialog lets at most one be checked.
    const std::pair<QRadioButton *, PageInputs::Colour> colours[] = {
        { blackButton, PageInputs::Colour::Black },
        { blueButton, PageInputs::Colour::Blue },
        { redButton, PageInputs::Colour::Red },
        { whiteButton, PageInputs::Colour::White },
        { yellowButton, PageInputs::Colour::Yellow },
    };
    for (const auto &[button, colour] : colours) {
        if (button->isChecked()) {
            in.colour = colour;
            break;
        }
    }
    in.imageName = m_imagePath;
    in.importName = m_importName;
    if (!m_importName.isEmpty())
        in.imported = ImportedText::read(m_importPath, PageWindow::applySmallPagesChoice());
    return in;
}

void PageWizard::makePage()
{
    // The text file is read before the window is made: one that grew past the size limit since
    // it was picked is refused as at the pick, and no page is made.
    const PageInputs in = inputs();
    if (in.imported.tooBig()) {
        m_importName.clear();
        showPicks();
        (new PageTooBigBox(this, PageWindow::applySmallPagesChoice()))->show();
        return;
    }
    auto *page = new PageWindow(m_frame, this);
    // The lines go in through the page memo, which turns characters a page file cannot hold into
    // character references, all in one edit. Whatever stops the page (a line that does not fit, or
    // the imported file) leaves the lines before it in place, and is reported.
    QStringList lines;
    std::exception_ptr stopped;
    try {
        PageGenerator::generate(in, [&lines](const QString &line) { lines << line; });
    } catch (...) {
        stopped = std::current_exception();
    }
    page->editor()->Lines.Add(lines);
    announce(madeLabel, QStringLiteral("A new page was made in the main window"));
    if (stopped)
        std::rethrow_exception(stopped);
}

void PageWizard::cancel()
{
    close();
}

void PageWizard::pickImage()
{
    if (imageDialog.Execute())
        m_imagePath = imageDialog.FileName;
    showPicks();
}

void PageWizard::pickImportFile()
{
    // Also when the size test fails: the name stays bound, and shown, as the generator will try it.
    const auto shown = qScopeGuard([this] { showPicks(); });
    if (!importDialog.Execute())
        return;
    m_importPath = importDialog.FileName;
    m_importName = ExtractFileName(m_importPath);
    if (!SizeTest(this, m_importPath, PageWindow::applySmallPagesChoice()))
        m_importName.clear();
}

void PageWizard::showPicks()
{
    // The name, shortened in the middle to the room there is; the whole path as the tooltip.
    const auto show = [](QLabel *label, const QString &path) {
        const QString name = ExtractFileName(path);
        label->setText(label->fontMetrics().elidedText(name, Qt::ElideMiddle, label->width()));
        label->setToolTip(path.isEmpty() ? QString() : QDir::toNativeSeparators(path));
    };
    show(imageFileLabel, m_imagePath);
    show(importFileLabel, m_importName.isEmpty() ? QString() : m_importPath);
}
