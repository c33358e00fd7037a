/*
 * Builds the fixed list of offered languages and rebuilds it whenever the page's locale changes,
 * so that the current mark moves with it.
 */
#include "features/settings/language_choices.h"

#include "design/gadget_list_model.h"

namespace tav {

QList<LanguageRow> languageRows(const QString& locale)
{
    struct Offered {
        const char* code;
        const char16_t* flag;
        const char16_t* nativeName;
        const char16_t* englishName;
    };
    static constexpr Offered offered[] = {
        {"en", u"\U0001F1EC\U0001F1E7", u"English", u"English"},
        {"fr", u"\U0001F1EB\U0001F1F7", u"Français", u"French"},
        {"es", u"\U0001F1EA\U0001F1F8", u"Español", u"Spanish"},
    };
    QList<LanguageRow> rows;
    for (const Offered& language : offered) {
        const QString code = QString::fromLatin1(language.code);
        // The match is exact and case-sensitive: "fr" marks French, while "fr-CA" or "FR" marks no
        // row.
        rows.append({code, QString::fromUtf16(language.flag), QString::fromUtf16(language.nativeName),
                     QString::fromUtf16(language.englishName), code == locale, code.toUpper()});
    }
    return rows;
}

LanguageChoices::LanguageChoices(QObject* parent) : QObject(parent), m_rows(GadgetListModel::of<LanguageRow>(this))
{
    // The locale is still empty here, so the first rows have none marked current.
    m_rows->setRows(languageRows(m_locale));
}

void LanguageChoices::setLocale(const QString& locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    // Set before the signal, so that its handlers find rows matching the new locale.
    m_rows->setRows(languageRows(m_locale));
    Q_EMIT localeChanged();
}

} // namespace tav
