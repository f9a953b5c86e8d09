#include "platform/announcement.h"

#include <QAccessible>
#include <QLabel>

void announce(QLabel *label, const QString &text)
{
    // QLabel tells screen readers of a new text itself, but not of the same text set again.
    const bool same = label->text() == text;
    label->setText(text);
    if (same && !text.isEmpty()) {
        QAccessibleEvent event(label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}
