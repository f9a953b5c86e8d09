/*
 * Presents the preview to screen readers as a document whose children are its links. Once
 * install() has registered the factory, Qt gets a PreviewAccessible for a PreviewView, and that
 * makes a LinkAccessible when a link's place is first asked for. Links are known by their index
 * alone and read from the view on each call, so they hold no copy of a text or address that could
 * go stale. The document's interface owns the registered links and removes them when it goes.
 */
#include "preview/previewaccessible.h"

#include "preview/previewview.h"

#include <QTextDocument>

namespace {

// One link of the preview: a leaf under the view's document, that a screen reader can press.
class LinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    LinkAccessible(PreviewView *view, int index)
        : m_view(view)
        , m_index(index)
    {
    }

    // The index is checked against the links of the moment: index 5 is valid while the view has
    // six or more, and stops being so when a page with fewer is shown.
    bool isValid() const override { return m_view && m_index < m_view->links().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.focused = m_view && m_view->hasFocus() && m_view->focusedLink() == m_index;
        state.linked = true;
        return state;
    }
    QRect rect() const override
    {
        return m_view ? QRect(m_view->mapToGlobal(QPoint()), m_view->size()) : QRect();
    }
    QString text(QAccessible::Text t) const override
    {
        // Must come before at(), which needs an index within the list.
        if (!isValid())
            return QString();
        const PreviewView::Link link = m_view->links().at(m_index);
        switch (t) {
        case QAccessible::Name:
            return link.text.simplified();
        case QAccessible::Value:
        case QAccessible::Description:
            return link.address;
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is a second base class, at another address within
        // the object than the first, and a void pointer cannot be adjusted later.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && m_view)
            m_view->followLink(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return { QStringLiteral("Return") }; }

private:
    // Clears itself when the view is destroyed, as a screen reader may still hold the link then.
    QPointer<PreviewView> m_view;
    int m_index;
};

QAccessibleInterface *previewFactory(const QString &className, QObject *object)
{
    // The class name is what makes the static_cast below valid; for other classes nullptr leaves
    // Qt to try its other factories.
    if (className == QLatin1String("PreviewView") && object && object->isWidgetType())
        return new PreviewAccessible(static_cast<PreviewView *>(object));
    return nullptr;
}

} // namespace

PreviewAccessible::PreviewAccessible(PreviewView *view)
    : QAccessibleWidget(view, QAccessible::Document)
{
}

// The links have no QObject whose end would remove them from Qt's registry, so they are deleted
// here by id.
PreviewAccessible::~PreviewAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_links))
        QAccessible::deleteAccessibleInterface(id);
}

void PreviewAccessible::install()
{
    // A static's initialiser runs once, so repeated calls install a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(previewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

PreviewView *PreviewAccessible::view() const
{
    return static_cast<PreviewView *>(widget());
}

QString PreviewAccessible::text(QAccessible::Text t) const
{
    const QTextDocument *document = view()->document();
    switch (t) {
    case QAccessible::Name: {
        const QString title = document ? document->metaInformation(QTextDocument::DocumentTitle) : QString();
        return title.isEmpty() ? QStringLiteral("Preview") : QStringLiteral("Preview: ") + title;
    }
    case QAccessible::Value:
        // Without a document, the view's message is read out in place of the page.
        return document ? document->toPlainText() : view()->message();
    default:
        return QAccessibleWidget::text(t);
    }
}

int PreviewAccessible::childCount() const
{
    return int(view()->links().size());
}

QAccessibleInterface *PreviewAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Made once for each link's place and kept by Qt's registry, as Qt's own item views do.
    if (!m_links.contains(index))
        m_links.insert(index, QAccessible::registerAccessibleInterface(new LinkAccessible(view(), index)));
    // Looked up by id, so asking twice for one index gives the same pointer, on which
    // indexOfChild() relies.
    return QAccessible::accessibleInterface(m_links.value(index));
}

int PreviewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Sorts out other roles first, since the loop below makes and registers the links it passes
    // that do not exist yet.
    if (!child || child->role() != QAccessible::Link)
        return -1;
    for (int i = 0; i < childCount(); ++i) {
        if (this->child(i) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface *PreviewAccessible::focusChild() const
{
    // A negative focusedLink() means that no link has the focus.
    return view()->hasFocus() && view()->focusedLink() >= 0 ? child(view()->focusedLink()) : nullptr;
}
