#pragma once

#include "design/gadget_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {


// One language the owner may choose: its flag, its name in itself and in
// English (the same in every interface language), and whether it is the
// language of the page, which then does not react.
struct LanguageRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString flag MEMBER flag)
    Q_PROPERTY(QString nativeName MEMBER nativeName)
    Q_PROPERTY(QString englishName MEMBER englishName)
    Q_PROPERTY(bool current MEMBER current)
    // The code in capitals ("FR"), shown at the end of a row that is not current.
    Q_PROPERTY(QString badge MEMBER badge)
public:
    QString code;
    QString flag;
    QString nativeName;
    QString englishName;
    bool current = false;
    QString badge;
    bool operator==(const LanguageRow&) const = default;
};

// The offered languages (English, French, Spanish, in that order) for a page
// in `locale`: the row of that language is current; under any other code
// (Arabic among them) none is.
QList<LanguageRow> languageRows(const QString& locale);

// The language page's rows, following the page's language.
class LanguageChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(tav::GadgetListModel* rows READ rows CONSTANT)
public:
    explicit LanguageChoices(QObject* parent = nullptr);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    GadgetListModel* rows() const { return m_rows; }

Q_SIGNALS:
    void localeChanged();

private:
    QString m_locale;
    GadgetListModel* m_rows;
};

} // namespace tav
