#include "app/previewview.h"

#include <QFile>
#include <QFileInfo>
#include <QPixmap>

namespace {

// More than a page shows: the files of earlier pages go once it holds this many.
constexpr qsizetype MostKept = 64;

} // namespace

PreviewView::PreviewView(QWidget *parent)
    : QTextBrowser(parent)
{
}

QVariant PreviewView::loadResource(int type, const QUrl &name)
{
    // Only files: a page's remote pictures are not fetched, and Qt's document reads data: addresses.
    if (!name.isLocalFile())
        return {};
    const QString path = name.toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile()) {
        m_kept.remove(path);
        return {};
    }
    const auto found = m_kept.constFind(path);
    if (found != m_kept.cend() && found->type == type && found->modified == info.lastModified()
        && found->size == info.size())
        return found->value;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Kept kept { type, info.lastModified(), info.size(), {} };
    const QByteArray bytes = file.readAll();
    if (type == QTextDocument::ImageResource) {
        QPixmap picture;
        if (picture.loadFromData(bytes))
            kept.value = picture;
    } else {
        kept.value = bytes;
    }
    if (m_kept.size() >= MostKept)
        m_kept.clear();
    m_kept.insert(path, kept);
    return kept.value;
}
