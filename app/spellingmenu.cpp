/*
 * Fills the spelling menu with the dictionaries at hand and passes the user's choice to the spell
 * checker and the settings. The constructor restores the saved language and ties the items into
 * one group; the menu is then rebuilt whenever it is about to show, since the order depends on the
 * active page's language. Each item carries its tag as data, which is what a click hands on.
 */
#include "app/spellingmenu.h"

#include "app/mainframe.h"
#include "document/pagewindow.h"
#include "markup/spellingwords.h"
#include "platform/application.h"
#include "platform/spellchecker.h"

#include <QActionGroup>
#include <QLocale>
#include <QMenu>
#include <QSettings>

namespace {

const QString SettingsKey = QStringLiteral("spelling/language");

// "English (United States) — en_US": the tag as well, as dictionaries of one language differ.
QString caption(const QString &tag)
{
    const QLocale locale(tag);
    // QLocale falls back to C for a tag it does not know; the tag alone is then the caption.
    if (locale.language() == QLocale::C)
        return tag;
    QString name = QLocale::languageToString(locale.language());
    // For a bare "de" QLocale fills in a likely territory, which the tag does not claim, so it is
    // left out.
    if (tag.contains(QLatin1Char('_')) || tag.contains(QLatin1Char('-')))
        name += QStringLiteral(" (%1)").arg(QLocale::territoryToString(locale.territory()));
    return QStringLiteral("%1 \u2014 %2").arg(name, tag);
}

// Each item's first letter that no item before it has taken, as its access letter.
QString withAccessLetter(const QString &text, QString &taken)
{
    // With "o" taken, a first "English" becomes "&English" and a second one "E&nglish". A text
    // whose letters are all taken comes back without an access letter.
    for (int i = 0; i < text.size(); ++i) {
        const QChar letter = text[i].toLower();
        if (letter.isLetter() && letter.unicode() < 128 && !taken.contains(letter)) {
            taken += letter;
            return QString(text).insert(i, QLatin1Char('&'));
        }
    }
    return text;
}

} // namespace

SpellingMenu::SpellingMenu(MainFrame *frame)
    : QObject(frame)
    , m_frame(frame)
    , m_choices(new QActionGroup(this))
{
    m_choices->addAction(frame->spellingOffAction);
    // The empty tag stands for no spelling: a click on this item reaches choose() like the others.
    frame->spellingOffAction->setData(QString());
    SpellChecker::instance().setLanguage(QSettings().value(SettingsKey).toString());
    frame->spellingOffAction->setChecked(!SpellChecker::instance().isOn());
    connect(frame->spellingMenu, &QMenu::aboutToShow, this, guarded([this] { fill(); }));
    connect(m_choices, &QActionGroup::triggered, this, [this](QAction *item) {
        const QString language = item->data().toString();
        guarded([this, language] { choose(language); })();
    });
}

QStringList SpellingMenu::ordered(QStringList languages, const QString &pageLanguage)
{
    QString page = pageLanguage;
    // Dictionary tags are compared with underscores. For a page in "en-GB", the tags en_US, de_DE,
    // en_GB rank 1, 2, 0 and come out as en_GB, en_US, de_DE.
    page.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString primary = page.section(QLatin1Char('_'), 0, 0);
    auto rank = [&](const QString &tag) {
        if (page.isEmpty())
            return 2;
        if (tag.compare(page, Qt::CaseInsensitive) == 0)
            return 0;
        return tag.section(QLatin1Char('_'), 0, 0).compare(primary, Qt::CaseInsensitive) == 0 ? 1 : 2;
    };
    // Stable, so that tags of equal rank keep the order they came in; without a page language
    // nothing moves.
    std::stable_sort(languages.begin(), languages.end(),
        [&](const QString &a, const QString &b) { return rank(a) < rank(b); });
    return languages;
}

void SpellingMenu::fill()
{
    QMenu *menu = m_frame->spellingMenu;
    // Items of the last showing go, but the Off item belongs to the frame and stays as the mark
    // before which new ones are inserted.
    for (QAction *item : m_choices->actions()) {
        if (item != m_frame->spellingOffAction) {
            m_choices->removeAction(item);
            delete item;
        }
    }
    // Otherwise each showing would add one more separator.
    for (QAction *item : menu->actions()) {
        if (item->isSeparator())
            delete item;
    }
    const PageWindow *page = m_frame->activePage();
    const QStringList languages = ordered(
        SpellChecker::instance().languages(), page ? Html::pageLanguage(page->editor()->text()) : QString());
    // Keeps "o" from the languages, for the Off item.
    QString taken = QStringLiteral("o");
    const QString chosen = SpellChecker::instance().language();
    for (const QString &tag : languages) {
        auto *item = new QAction(withAccessLetter(caption(tag), taken), menu);
        item->setCheckable(true);
        item->setData(tag);
        item->setChecked(tag == chosen);
        m_choices->addAction(item);
        menu->insertAction(m_frame->spellingOffAction, item);
    }
    if (!languages.isEmpty())
        menu->insertSeparator(m_frame->spellingOffAction);
    // A chosen language missing from the list has no item to check, so Off takes the mark.
    m_frame->spellingOffAction->setChecked(chosen.isEmpty() || !languages.contains(chosen));
}

void SpellingMenu::choose(const QString &language)
{
    SpellChecker::instance().setLanguage(language);
    // Read back by the constructor at the next start; an empty value keeps spelling off.
    QSettings().setValue(SettingsKey, language);
}
