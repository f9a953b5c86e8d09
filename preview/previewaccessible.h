#pragma once

#include <QAccessibleWidget>
#include <QHash>

class PreviewView;

// What a screen reader finds in the preview of Qt's rich text: a document whose text is the page's,
// with a child for each link, which it can follow. Qt's own interface for a scroll area would offer
// nothing but its scroll bars.
class PreviewAccessible : public QAccessibleWidget
{
public:
    explicit PreviewAccessible(PreviewView *view);
    ~PreviewAccessible() override;

    // Makes Qt use this interface for every preview view; once is enough.
    static void install();

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;

private:
    PreviewView *view() const;

    // The interfaces of the links asked for, by their place among the page's links.
    mutable QHash<int, QAccessible::Id> m_links;
};
