#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QString>

// The start-up box that lists the recovery copies a frame no longer running left: each page's
// name, folder, when it was last changed and its first changed line, each with a check box.
// Recover opens the checked pages, Discard removes their copies; closing the box keeps them all for
// the next start.
struct RecoveryRequest : ModalDialog
{
    struct Entry
    {
        QString name; // the file's name, or "untitled"
        QString folder; // empty for a page without a name
        QString changed; // when it was last changed, as the user reads it
        QString firstChangedLine; // "line N: text"
    };
    enum Answer { Keep, Recover, Discard };

    QList<Entry> entries;
    // One for each entry; all checked at first.
    QList<bool> checked;
    Answer answer = Keep;

    QString name() const override { return QStringLiteral("recovery"); }

protected:
    void showQtDialog() override;
};
