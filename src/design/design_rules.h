#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tav {

// The passphrase strength score, 0 to 3: below 8 UTF-16 units scores 0;
// otherwise one point each for at least 12 units, an ASCII letter, an ASCII
// digit and any other character, capped at 3.
int strengthScore(QStringView passphrase);
// The colour of the filled segments for a score, and the message key of its label.
QColor strengthColor(int score);
QString strengthLabelKey(int score);

// Which entry a select shows: the item whose value is exactly `value`; else
// the first item; else none (-1). Items without a value never match.
int selectDisplayedIndex(const QList<std::optional<QString>>& itemValues, const std::optional<QString>& value);

// The heights the controls share, so that buttons and inputs standing in one
// row line up: the large buttons (24/14 inner spacing around a 15 px label),
// the compact pills (a 14 px label with 10 above and below) and the fields
// (text inputs and selects: a 14 px line with 12 above and below).
inline constexpr int kButtonHeight = 48;
inline constexpr int kCompactButtonHeight = 40;
inline constexpr int kFieldHeight = 44;

// The input kinds whose text reads left to right in every language: e-mail
// addresses, web addresses, telephone numbers and numbers. Other text follows
// its own script.
bool isLeftToRightInput(QStringView keyboardType);

// The rules of the shared controls as QML sees them; the controls only lay
// out what these decide.
class DesignRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int buttonHeight READ buttonHeight CONSTANT)
    Q_PROPERTY(int compactButtonHeight READ compactButtonHeight CONSTANT)
    Q_PROPERTY(int fieldHeight READ fieldHeight CONSTANT)
public:
    explicit DesignRules(QObject* parent);
    static DesignRules* create(QQmlEngine*, QJSEngine*) { return new DesignRules(nullptr); }

    int buttonHeight() const { return kButtonHeight; }
    int compactButtonHeight() const { return kCompactButtonHeight; }
    int fieldHeight() const { return kFieldHeight; }

    Q_INVOKABLE int strengthScore(const QString& passphrase) const { return tav::strengthScore(passphrase); }
    Q_INVOKABLE QColor strengthColor(int score) const { return tav::strengthColor(score); }
    Q_INVOKABLE QString strengthLabelKey(int score) const { return tav::strengthLabelKey(score); }

    // items: the entries (TavSelectOption, or {value, label} written in
    // QML); value: a text or null/undefined.
    Q_INVOKABLE int selectIndex(const QVariant& items, const QVariant& value) const;
    // Whether a chosen value is passed on: any text (the empty one too), but
    // not an absent value.
    Q_INVOKABLE bool selectPasses(const QVariant& value) const;

    // The input-method hints of a field kind ("email", "phone", "number",
    // "url", or "" for plain text); the left-to-right kinds also ask for a
    // Latin keyboard, so their text starts left to right.
    Q_INVOKABLE int inputMethodHints(const QString& keyboardType) const;

    // A text input's echo mode changed: what a screen reader is told of it
    // follows (followEchoMode in masked_text_accessible.h).
    Q_INVOKABLE void followEchoMode(QObject* textInput) const;
};

} // namespace tav
