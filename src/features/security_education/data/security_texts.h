#pragma once

#include "l10n/l10n.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tav {

// One chapter's texts as QML reads them, made afresh at each call.
struct SecChapterTexts {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(int number MEMBER number)
    // The chapter number in two digits ("01").
    Q_PROPERTY(QString numberText MEMBER numberText)
    Q_PROPERTY(bool opensAct MEMBER opensAct)
    Q_PROPERTY(QString actLabel MEMBER actLabel)
    Q_PROPERTY(QString actOpenerTag MEMBER actOpenerTag)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString accent MEMBER accent)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(QString deeper MEMBER deeper)
    Q_PROPERTY(QString nav MEMBER nav)
    Q_PROPERTY(QString coach MEMBER coach)
    Q_PROPERTY(QString runs MEMBER runs)
    Q_PROPERTY(QString threatToggle MEMBER threatToggle)
    Q_PROPERTY(QString threatBody MEMBER threatBody)
    Q_PROPERTY(QString aphorism MEMBER aphorism)
    Q_PROPERTY(QStringList impossibles MEMBER impossibles)
public:
    QString slug;
    int number = 0;
    QString numberText;
    bool opensAct = false;
    QString actLabel;
    QString actOpenerTag;
    QString title;
    QString accent;
    QString summary;
    QString deeper;
    QString nav;
    QString coach;
    QString runs;
    QString threatToggle;
    QString threatBody;
    QString aphorism;
    QStringList impossibles;
    bool operator==(const SecChapterTexts&) const = default;
};

// The texts of the chapter of a slug in a message set; a slug not of the
// course gives the first chapter's texts with an empty slug and number 0.
SecChapterTexts secChapterTexts(const AppLocalizations& messages, const QString& slug);

// Gives QML the texts of a chapter in a message set:
// `SecurityTexts.chapter(L10n.tr, slug).title`. Passing L10n.tr makes a
// binding follow the language; nothing is kept between calls.
class SecurityTexts : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("l10n/message_set.h")
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // secChapterTexts in the set QML holds; nothing for no set.
    Q_INVOKABLE tav::SecChapterTexts chapter(tav::MessageSet* messages, const QString& slug) const;
    // The slugs of the course in order.
    Q_INVOKABLE QStringList slugs() const;
};

} // namespace tav
