#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

// One entry of a drop-down (TavSelect, TavSelectBox): the value it reports
// when chosen and the text it shows. An entry whose value is empty reports
// nothing (a "Select…" placeholder).
struct TavSelectOption {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)
public:
    QString value;
    QString label;

    friend bool operator==(const TavSelectOption&, const TavSelectOption&) = default;
};

using TavSelectOptions = QList<TavSelectOption>;

} // namespace tav
