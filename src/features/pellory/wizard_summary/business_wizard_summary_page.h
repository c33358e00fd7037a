#pragma once

#include "design/gadget_list_model.h"
#include "features/pellory/wizard_config.h"
#include "navigation/page_scopes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;
class SchemaCatalog;

// The rules of a business wizard's summary page, free of the page.

// The wizard's name on its summary: the page's own name for
// "business-overview" and "legal", else the (translated) wizard title.
QString wizardSummaryTitle(const AppLocalizations& messages, const QString& slug, const QString& wizardTitle);
// The line above "Summary": the title, a blank and the word for wizard, in
// capitals of the page's language.
QString wizardSummaryHeading(const AppLocalizations& messages, const QString& locale, const QString& title);
// Where "Continue to next section" leads: the next wizard's first step, or the
// hub after the last.
QString wizardSummaryContinueRoute(const QString& slug);

// One step of the wizard on its summary.
struct WizardSummaryStep {
    Q_GADGET
    Q_PROPERTY(int number MEMBER number)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString editLabel MEMBER editLabel)
    Q_PROPERTY(QString editRoute MEMBER editRoute)
public:
    int number = 0;
    QString title; // "Step n: " and the step's title
    QString description;
    QString editLabel; // what a screen reader says of its Edit pill
    QString editRoute;
    bool operator==(const WizardSummaryStep&) const = default;
};
// The rows of a (translated) wizard, in step order; none without a wizard.
QList<WizardSummaryStep> wizardSummarySteps(const AppLocalizations& messages, const WizardConfig* wizard);

// The state of a business wizard's summary page: the heading and the step
// rows in the page's language (the wizard's texts through the schema overlay,
// English while it loads), and where "Continue" leads. It reads the wizard's
// schema only; no answer is read or changed.
class BusinessWizardSummaryPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: where the schema overlay is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY textsChanged)
    Q_PROPERTY(QString wizardSlug READ wizardSlug WRITE setWizardSlug NOTIFY textsChanged)
    // Whether the slug names a wizard; otherwise there are no rows.
    Q_PROPERTY(bool known READ known NOTIFY textsChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY textsChanged)
    Q_PROPERTY(QString continueRoute READ continueRoute NOTIFY textsChanged)
    // WizardSummaryStep rows.
    Q_PROPERTY(tav::GadgetListModel* steps READ steps CONSTANT)
public:
    explicit BusinessWizardSummaryPage(QObject* parent = nullptr);

    // Binds the schema overlay; a page made by QML does this itself from its
    // scopes. Without one the wizard's own English texts show.
    void attach(SchemaCatalog* translations);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& wizardSlug() const { return m_slug; }
    void setWizardSlug(const QString& slug);
    bool known() const { return m_known; }
    const QString& heading() const { return m_heading; }
    QString continueRoute() const { return wizardSummaryContinueRoute(m_slug); }
    GadgetListModel* steps() const { return m_steps; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void textsChanged();

private:
    const AppLocalizations& messages() const;
    void rebuild();

    PageScopes* m_scopes = nullptr;
    QPointer<SchemaCatalog> m_translations;
    QString m_locale = QStringLiteral("en");
    QString m_slug;
    bool m_known = false;
    QString m_heading;
    GadgetListModel* m_steps;
};

} // namespace tav
