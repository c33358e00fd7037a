#pragma once

#include "design/gadget_list_model.h"
#include "design/select_option.h"
#include "features/professional/professional_finder.h"
#include "core/live_query.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;
class DemoSurfaceController;
class ProfessionalScope;

// One result card of the find page: the professional's texts as shown (the
// type, languages and rating already labelled), the owner's active connection
// ("requested", "accepted" or empty) and whether the professional is among the
// business delivery's verifiers.
struct ProfessionalCard {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString professionalId MEMBER professionalId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString typeLabel MEMBER typeLabel)
    Q_PROPERTY(QString firm MEMBER firm)
    Q_PROPERTY(QString specialties MEMBER specialties)
    Q_PROPERTY(QString languages MEMBER languages)
    Q_PROPERTY(QString rating MEMBER rating)
    Q_PROPERTY(QString connection MEMBER connection)
    Q_PROPERTY(bool chosen MEMBER chosen)
public:
    QString professionalId;
    QString name;
    QString typeLabel;
    QString firm;
    QString specialties;
    QString languages;
    QString rating;
    QString connection;
    bool chosen = false;

    friend bool operator==(const ProfessionalCard&, const ProfessionalCard&) = default;
};

// What the find page shows: the directory's state ("loading", "error" or
// "ready"), the search text and the filters, the result cards, the language
// options of the whole directory, and in verifier mode the choice of a
// verifier. The search text and filters live as long as the model, so a new
// visit starts empty.
class FindProfessionalModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    // Verifier mode is on exactly when this is "verifier".
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(bool verifierMode READ verifierMode NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(bool directoryEmpty READ directoryEmpty NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(bool filtersOpen READ filtersOpen WRITE setFiltersOpen NOTIFY changed)
    // The chosen type's key ("lawyer"), or empty for all.
    Q_PROPERTY(QString type READ type NOTIFY changed)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(double minRating READ minRating WRITE setMinRating NOTIFY changed)
    Q_PROPERTY(bool filterActive READ filterActive NOTIFY changed)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* results READ results CONSTANT)
    // One option per distinct language key of the whole directory, ascending;
    // while a language is set, an "All" entry before them clears it.
    Q_PROPERTY(QList<tav::TavSelectOption> languageChoices READ languageChoices NOTIFY changed)
    // The minimum ratings; while one is set, an "Any" entry before them clears it.
    Q_PROPERTY(QList<tav::TavSelectOption> ratingChoices READ ratingChoices NOTIFY changed)
    // The chosen language's label, or empty.
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY changed)
public:
    explicit FindProfessionalModel(QObject* parent = nullptr);

    // Follows the scope's directory and connections and the store's business
    // delivery settings; a model made in QML does this itself.
    void attach(ProfessionalScope& scope, DemoSurfaceController& surface);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& mode() const { return m_mode; }
    void setMode(const QString& mode);
    bool verifierMode() const { return m_mode == QLatin1String("verifier"); }
    QString state() const;
    bool directoryEmpty() const;
    const QString& query() const { return m_filter.query; }
    void setQuery(const QString& query);
    bool filtersOpen() const { return m_filtersOpen; }
    void setFiltersOpen(bool open);
    QString type() const;
    const QString& language() const { return m_filter.language; }
    void setLanguage(const QString& language);
    double minRating() const { return m_filter.minRating; }
    void setMinRating(double minimum);
    bool filterActive() const { return m_filter.active(); }
    int resultCount() const { return m_results->rowCount(); }
    GadgetListModel* results() const { return m_results; }
    TavSelectOptions languageChoices() const;
    TavSelectOptions ratingChoices() const;
    QString languageLabel() const;

    // Sets the type by its key, also when it is set already; an empty or
    // unknown key clears it.
    Q_INVOKABLE void chooseType(const QString& key);
    // Takes entry `index` of languageChoices or ratingChoices.
    Q_INVOKABLE void chooseLanguageAt(int index);
    Q_INVOKABLE void chooseRatingAt(int index);
    // Clears the type, the language and the minimum rating; the search text stays.
    Q_INVOKABLE void clearFilters();
    // Adds the professional to the business delivery's verifiers (once);
    // answers the text of the notice to show, empty when nothing was added.
    Q_INVOKABLE QString chooseVerifier(const QString& professionalId);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void refresh();
    const AppLocalizations& messages() const;

    PageScopes* m_scopes = nullptr;
    ProfessionalScope* m_scope = nullptr;
    QPointer<LiveQueryBase> m_directoryWatch;
    QPointer<DemoSurfaceController> m_surface;
    QString m_locale = QStringLiteral("en");
    QString m_mode;
    ProfessionalFilter m_filter;
    bool m_filtersOpen = false;
    GadgetListModel* m_results;
};

} // namespace tav
