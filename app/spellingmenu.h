#pragma once

#include <QObject>

class MainFrame;
class QActionGroup;

// Options, Spelling: the installed dictionaries' languages (those of the active page's lang first)
// and Off, as radio items; the choice every page is checked in, remembered. The list is made when
// the menu opens, so that start-up never loads the spelling library.
class SpellingMenu : public QObject
{
    Q_OBJECT

public:
    explicit SpellingMenu(MainFrame *frame);

    // The languages in the order the menu lists them, for a page in pageLanguage ("en-GB", "").
    static QStringList ordered(QStringList languages, const QString &pageLanguage);

private:
    void fill();
    void choose(const QString &language);

    MainFrame *m_frame;
    QActionGroup *m_choices;
};
