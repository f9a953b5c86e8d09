/*
 * Builds the recovery box on the stack, one checkable row for each entry, and runs it until the
 * user answers. The buttons record their choice in a local variable; after the box ends, that
 * choice and the state of each row are written back to the request for its caller.
 */
#include "app/recoverybox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

void RecoveryRequest::showQtDialog()
{
    QDialog box(parent);
    box.setWindowTitle(QStringLiteral("Recover pages"));
    auto *layout = new QVBoxLayout(&box);
    auto *intro = new QLabel(
        QStringLiteral("Corvane ended before these pages were saved. Recover the checked pages, or "
                       "discard their copies? Closing this box keeps them for the next start."),
        &box);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *list = new QListWidget(&box);
    intro->setBuddy(list);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        const QString folder = e.folder.isEmpty() ? QStringLiteral("no folder") : e.folder;
        // The four texts go in with a single arg call, so a page whose name contains "%2" is
        // listed as it is; chained calls would fill that in too.
        auto *item = new QListWidgetItem(
            QStringLiteral("%1 (%2), changed %3\n    %4").arg(e.name, folder, e.changed, e.firstChangedLine),
            list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A row past the end of checked starts checked: three entries with checked holding true,
        // false come up checked, unchecked, checked.
        item->setCheckState(i < checked.size() && !checked[i] ? Qt::Unchecked : Qt::Checked);
    }
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(&box);
    QPushButton *recover = buttons->addButton(QStringLiteral("&Recover"), QDialogButtonBox::AcceptRole);
    QPushButton *discard = buttons->addButton(QStringLiteral("&Discard"), QDialogButtonBox::DestructiveRole);
    recover->setDefault(true);
    layout->addWidget(buttons);
    // Stands unless a button is clicked. Both buttons end the box through accept(), so the result
    // of exec() could not tell Recover from Discard.
    Answer chosen = Keep;
    QObject::connect(recover, &QPushButton::clicked, &box, [&] {
        chosen = Recover;
        box.accept();
    });
    QObject::connect(discard, &QPushButton::clicked, &box, [&] {
        chosen = Discard;
        box.accept();
    });
    box.resize(640, 320);
    box.exec();
    answer = chosen;
    // Rows were added in the order of entries, so checked again matches them index by index,
    // whatever the answer.
    checked.clear();
    for (int i = 0; i < list->count(); ++i)
        checked << (list->item(i)->checkState() == Qt::Checked);
}
