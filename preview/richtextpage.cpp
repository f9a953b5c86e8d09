#include "preview/richtextpage.h"

#include "markup/pagetags.h"
#include "preview/resourcefiles.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextFrame>

namespace {

// What a browser shows a page in that sets no colours of its own, whatever the desktop's palette.
const QColor PageText(Qt::black);
const QColor PageBackground(Qt::white);
const QColor PageLink(0x00, 0x00, 0xEE);

QString linkStyle(const QColor &colour)
{
    // Only links: an <a name> is no link. Qt colours links from the application's palette otherwise.
    return QStringLiteral("a[href] { color: %1; }").arg(colour.name());
}

bool isHexDigits(const QString &text)
{
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return !text.isEmpty();
}

bool isNamed(QStringView name, const char *expected)
{
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// The tags that belong before a page's body.
bool isHeadTag(QStringView name)
{
    for (const char *head : { "html", "head", "meta", "link", "style", "title", "base", "script" }) {
        if (isNamed(name, head))
            return true;
    }
    return false;
}

// A page's pictures and style sheets, read through the preview's own reader.
class RichTextDocument : public QTextDocument
{
public:
    explicit RichTextDocument(ResourceFiles *files)
        : m_files(files)
    {
    }

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        // data: addresses are Qt's to read; remote pictures are not fetched.
        if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
            return QTextDocument::loadResource(type, name);
        if (!name.isLocalFile())
            return QVariant::fromValue(QByteArray());
        return m_files->read(type, name.toLocalFile());
    }

private:
    ResourceFiles *m_files;
};

// The background the page's CSS gives its body, where Qt lets a bgcolor win over it: the page up to
// its first body tag, read with that tag's bgcolor left out.
QBrush cssBodyBackground(const QString &page, const QUrl &folder, ResourceFiles *files)
{
    QString probe;
    PageTags::forEachStartTag(page, [&](const PageTags::StartTag &tag) {
        if (!isNamed(tag.name, "body"))
            return true;
        QString body = page.mid(tag.begin, tag.end - tag.begin);
        static const QRegularExpression bgcolor(
            QStringLiteral("\\bbgcolor\\s*="), QRegularExpression::CaseInsensitiveOption);
        body.replace(bgcolor, QStringLiteral("data-bgcolor="));
        probe = page.left(tag.begin) + body + QLatin1String("</body>");
        return false;
    });
    RichTextDocument document(files);
    document.setBaseUrl(folder);
    document.setHtml(richTextSource(probe));
    return document.rootFrame()->frameFormat().background();
}

} // namespace

QColor pageColour(const QString &value)
{
    const QString name = value.trimmed();
    // Browsers read six or three hex digits without their '#' as well.
    if ((name.size() == 6 || name.size() == 3) && isHexDigits(name))
        return QColor::fromString(QLatin1Char('#') + name);
    return QColor::fromString(name);
}

QString richTextSource(const QString &page)
{
    QList<qsizetype> closeAt;
    qsizetype bodyAt = -1;
    bool hasBody = false;
    PageTags::forEachStartTag(page, [&](const PageTags::StartTag &tag) {
        if (isNamed(tag.name, "body")) {
            hasBody = true;
            return false;
        }
        if (isNamed(tag.name, "link") && tag.end > tag.begin && page[tag.end - 1] == u'>'
            && !tag.attributes.trimmed().endsWith(u'/'))
            closeAt << tag.end - 1;
        if (bodyAt < 0 && !isHeadTag(tag.name))
            bodyAt = tag.begin;
        return true;
    });
    QString source = page;
    if (!hasBody && bodyAt >= 0)
        source.insert(bodyAt, QLatin1String("<body>"));
    // From the end, so that the places before stay where they are.
    for (auto it = closeAt.crbegin(); it != closeAt.crend(); ++it)
        source.insert(*it + (!hasBody && bodyAt >= 0 && bodyAt <= *it ? 6 : 0), u'/');
    return source;
}

int tableDepth(QStringView page)
{
    int depth = 0;
    int deepest = 0;
    qsizetype from = 0;
    // The end tags between one start tag and the next close tables.
    const auto closeIn = [&](qsizetype to) {
        QStringView gap = page.mid(from, to - from);
        for (qsizetype at = gap.indexOf(u"</table", 0, Qt::CaseInsensitive); at >= 0;
             at = gap.indexOf(u"</table", at + 7, Qt::CaseInsensitive))
            depth = qMax(0, depth - 1);
    };
    PageTags::forEachStartTag(page, [&](const PageTags::StartTag &tag) {
        closeIn(tag.begin);
        from = tag.end;
        if (isNamed(tag.name, "table"))
            deepest = qMax(deepest, ++depth);
        return true;
    });
    return deepest;
}

RichTextPage makeRichTextPage(
    const QString &page, const QUrl &folder, const QFont &font, int width, ResourceFiles *files)
{
    RichTextPage made;
    // Qt's rich text knows no colours of the body but its background: the text and link colours are
    // set here, and a bgcolor is the first body tag's, as a browser takes it.
    const auto bodyColour = [&page](const char16_t *attribute) {
        const std::optional<QString> value = PageTags::bodyAttribute(page, attribute);
        return value ? pageColour(*value) : QColor();
    };
    const QColor text = bodyColour(u"text");
    const QColor link = bodyColour(u"link");
    const QColor bgcolor = bodyColour(u"bgcolor");
    made.text = text.isValid() ? text : PageText;
    made.background = bgcolor.isValid() ? bgcolor : PageBackground;
    if (tableDepth(page) > DeepestTables)
        return made;

    // Filled before anything lays it out: HTML imported into a document that is laid out as it
    // fills is laid out piece by piece, which takes a large table several times as long.
    auto document = std::make_unique<RichTextDocument>(files);
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(font);
    // A browser's margin around the page.
    document->setDocumentMargin(8);
    document->setDefaultStyleSheet(linkStyle(link.isValid() ? link : PageLink));
    document->setBaseUrl(folder);
    document->setHtml(richTextSource(page));
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    // A background of the page's CSS is kept; one from a bgcolor is the first body tag's.
    const QBrush css = bgcolor.isValid() ? cssBodyBackground(page, folder, files) : root.background();
    if (css.style() == Qt::SolidPattern) {
        made.background = css.color();
        root.setBackground(css);
        document->rootFrame()->setFrameFormat(root);
    } else if (root.background().style() != Qt::TexturePattern) {
        root.setBackground(made.background);
        document->rootFrame()->setFrameFormat(root);
    }
    document->setTextWidth(width);
    document->documentLayout()->documentSize();
    made.document = std::move(document);
    return made;
}
