#pragma once

#include "features/pellory/data/business_wizard_draft.h"
#include "design/gadget_list_model.h"
#include "features/pellory/wizard_config.h"
#include "navigation/page_scopes.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tav {

class AppLocalizations;
class BusinessWizardController;
class Clock;
class ClockTimer;
class SchemaCatalog;

// The rules of a business wizard's step page, free of the page.

// The title of an item row: the answer to the category's first field when it
// holds more than white space, else the first such answer in the item's own
// member order (any field's), else the noun, a space and index + 1.
QString wizardItemTitle(const WizardCategory& category, const WizardItem& item, int index, const QString& noun);
// The subtitle: the answers to the category's second to fourth fields that
// hold more than white space, the first two of them joined by " · " (a
// number field whose key ends in "Percent" with "%" after it); "" when none
// does.
QString wizardItemSubtitle(const WizardCategory& category, const WizardItem& item);
// The noun of a category's items: its item label, or the messages' default.
QString wizardItemNoun(const AppLocalizations& messages, const WizardCategory& category);
// The badge text of an optionality.
QString optionalityBadgeText(const AppLocalizations& messages, WizardOptionality optionality);
// "Step n of m".
QString wizardStepCounter(const AppLocalizations& messages, int step, int steps);
// "\"<label>\" requires at least one entry." (French: « <label> »).
QString requiresEntryMessage(const AppLocalizations& messages, const QString& label);

// The rows of one list category, {title, subtitle} each, changed row by row:
// the rows that stay keep their delegates, so a row's buttons survive the
// change they made.
class WizardItemRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole };
    struct Row {
        QString title;
        QString subtitle;
        bool operator==(const Row&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }
    const QList<Row>& rows() const { return m_rows; }
    void setRows(const QList<Row>& rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<Row> m_rows;
};

// One category of the step as its block shows it: its texts, whether it is
// a list (its items in rows, added through the sheet) or one inline item, and
// the add button's label of a list.
struct WizardCategoryView {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString optionality MEMBER optionality)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(bool isList MEMBER isList)
    Q_PROPERTY(QString addLabel MEMBER addLabel)
    // The schema's fields, each as wizardFieldToMap gives it: the description
    // WizardFieldInput takes and hands to WizardInputs.
    Q_PROPERTY(QVariantList fields MEMBER fields)
public:
    QString key;
    QString title;
    QString icon;
    QString optionality;
    QString badge;
    QString description;
    bool isList = false;
    QString addLabel;
    QVariantList fields;

    friend bool operator==(const WizardCategoryView&, const WizardCategoryView&) = default;
};

// The state of one step of a business wizard, over the wizard's controller:
// the step's texts (translated by the schema overlay), its categories, the
// inline answers and the rows of the list categories, the Next button, the
// required-category error, and the "Saved" flash with its failure line.
//
// The flash follows the controller's savedTick: a change shows the pill once
// the draft mirror's latest write has landed and hides it 1,800 ms after the
// last change (on the scope's clock); the first build shows nothing. A failed
// write shows the failure line instead, until a later write lands.
class BusinessWizardStepPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: the wizards' drafts, the clock and the
    // schema translations are read from them.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY textsChanged)
    Q_PROPERTY(QString wizardSlug READ wizardSlug WRITE setWizardSlug NOTIFY textsChanged)
    Q_PROPERTY(int step READ step WRITE setStep NOTIFY textsChanged)
    // Whether the wizard has this step; otherwise the page shows only
    // couldNotSaveText.
    Q_PROPERTY(bool known READ known NOTIFY textsChanged)
    Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY textsChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY textsChanged)
    Q_PROPERTY(qreal progress READ progress NOTIFY textsChanged)
    Q_PROPERTY(QString sectionTitle READ sectionTitle NOTIFY textsChanged)
    Q_PROPERTY(QString sectionDescription READ sectionDescription NOTIFY textsChanged)
    Q_PROPERTY(QString couldNotSaveText READ couldNotSaveText NOTIFY textsChanged)
    // WizardCategoryView rows in schema order.
    Q_PROPERTY(tav::GadgetListModel* categories READ categories CONSTANT)
    // Per inline category key: its item's answers, and the keys of its fields
    // that show. Maps, as the schema's category and field keys name them.
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)
    Q_PROPERTY(QVariantMap visibleKeys READ visibleKeys NOTIFY valuesChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool flashVisible READ flashVisible NOTIFY flashChanged)
    Q_PROPERTY(bool writeFailed READ writeFailed NOTIFY flashChanged)
public:
    explicit BusinessWizardStepPage(QObject* parent = nullptr);
    ~BusinessWizardStepPage() override;

    // Binds what the page works with; a page made by QML does this itself
    // from its scope.
    void attach(std::function<BusinessWizardController&(const QString&)> controllers, Clock* clock,
                SchemaCatalog* translations);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& wizardSlug() const { return m_slug; }
    void setWizardSlug(const QString& slug);
    int step() const { return m_step; }
    void setStep(int step);

    bool known() const { return m_stepDef != nullptr; }
    QString stepTitle() const;
    QString counterText() const;
    qreal progress() const;
    QString sectionTitle() const;
    QString sectionDescription() const;
    QString couldNotSaveText() const;
    GadgetListModel* categories() const { return m_categories; }
    QVariantMap values() const;
    QVariantMap visibleKeys() const;
    bool busy() const;
    QString nextLabel() const;
    QString errorText() const;
    bool flashVisible() const;
    bool writeFailed() const { return m_failed; }
    bool isLastStep() const;

    // The rows of a list category; nullptr for any other key.
    Q_INVOKABLE WizardItemRows* rows(const QString& categoryKey) const;
    // A new answer to a field of an inline category: the category's one item
    // is replaced by a copy holding it.
    Q_INVOKABLE void setAnswer(const QString& categoryKey, const QString& fieldKey, const QString& answer);
    // Opens the add-item sheet in the window of context, empty (add) or with
    // the item at index (edit); a returned item is stored, a dismissed sheet
    // changes nothing.
    Q_INVOKABLE void addItem(QQuickItem* context, const QString& categoryKey);
    Q_INVOKABLE void editItem(QQuickItem* context, const QString& categoryKey, int index);
    // Removes the item at once.
    Q_INVOKABLE void deleteItem(const QString& categoryKey, int index);
    // The object names of what a focus key leads to on this page: the block
    // of the category the key names or holds a field of, then the field's
    // input in an inline category or the add button of a list category (its
    // fields are in the add-item sheet), empty for the category itself.
    // Empty when the step has no such category or field.
    Q_INVOKABLE QStringList focusPath(const QString& key) const;
    // Where the back buttons lead: the previous step, or the hub from step 1.
    Q_INVOKABLE QString backRoute() const;
    // Saves the step; once saved, `leave` names the next step or, after the
    // last, the summary. Does nothing while busy.
    Q_INVOKABLE void next();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void textsChanged();
    void valuesChanged();
    void stateChanged();
    void flashChanged();
    // The page to open (a path without the language).
    void leave(const QString& route);
    // Next found this category empty that needs an entry: the page takes
    // the eye and the keyboard to it.
    void entryMissing(const QString& categoryKey);

private:
    const AppLocalizations& messages() const;
    void rebuild();
    void follow();
    void refreshState();
    void mirrorWriteChanged();
    const WizardCategory* category(const QString& key) const;
    // The key of the category of this step that the controller's error names.
    QString errorCategoryKey() const;
    QList<WizardCategoryView> categoryViews() const;
    QCoro::Task<void> advance();
    QCoro::Task<void> openSheet(QPointer<QQuickItem> context, QString categoryKey, std::optional<int> index);

    PageScopes* m_scopes = nullptr;
    std::function<BusinessWizardController&(const QString&)> m_controllers;
    QPointer<BusinessWizardController> m_controller;
    Clock* m_clock = nullptr;
    QPointer<SchemaCatalog> m_translations;
    QString m_locale = QStringLiteral("en");
    QString m_slug;
    int m_step = 1;
    WizardConfigPtr m_wizard; // translated
    const WizardStepDef* m_stepDef = nullptr;
    GadgetListModel* m_categories;
    QHash<QString, WizardItemRows*> m_rows;
    // Nothing is worked out before the page is bound: the first texts shown
    // are already translated.
    bool m_bound = false;
    int m_lastTick = 0;
    bool m_flashPending = false;
    bool m_failed = false;
    std::shared_ptr<ClockTimer> m_flashTimer;
};

} // namespace tav
