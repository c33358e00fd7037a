#pragma once

#include "design/gadget_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

// One question of the help page, with whether its answer shows.
struct HelpQuestion {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString questionKey MEMBER questionKey)
    Q_PROPERTY(QString answerKey MEMBER answerKey)
    Q_PROPERTY(bool expanded MEMBER expanded)
public:
    QString questionKey;
    QString answerKey;
    bool expanded = false;
    friend bool operator==(const HelpQuestion&, const HelpQuestion&) = default;
};

// The help page's six questions, in order, all collapsed.
QList<HelpQuestion> helpQuestions();

// The help page's questions and which of them are open: any number at once,
// none when the page opens, nothing stored. A toggle changes its own row.
class HelpFaqModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tav::GadgetListModel* questions READ questions CONSTANT)
public:
    explicit HelpFaqModel(QObject* parent = nullptr);

    GadgetListModel* questions() const { return m_questions; }
    // Opens question `index` when closed, closes it when open; an index
    // outside the list changes nothing.
    Q_INVOKABLE void toggle(int index);
    // The open questions' indices, in order.
    QList<int> expanded() const;

private:
    GadgetListModel* m_questions;
};

} // namespace tav
