#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

// One person in a list to pick from, as a TavTickRow shows it: the key its
// press toggles, the name, the line of details under it and whether it is
// ticked. A list of them is a GadgetListModel; its delegate declares
// `required property string key` and makes the row's `name`, `line` and
// `selected` required.
struct TavTickRowData {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString line MEMBER line)
    Q_PROPERTY(bool selected MEMBER selected)
public:
    QString key;
    QString name;
    QString line;
    bool selected = false;

    friend bool operator==(const TavTickRowData&, const TavTickRowData&) = default;
};

} // namespace tav
