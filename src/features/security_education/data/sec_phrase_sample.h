#pragma once

#include "design/gadget_list_model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tav {

// The illustrative recovery phrase the course shows: 33 distinct words of the
// SLIP-39 word list in a fixed order. It is a constant, never drawn from any
// key, and no logic treats it as a phrase.
const QStringList& secPhraseSampleWords();

// One numbered cell of the sample grid: the word split where the list makes
// it unique (its first four letters, highlighted) and the rest. A word of
// fewer than five letters is all head.
struct SecPhraseCell {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int number MEMBER number)
    Q_PROPERTY(QString head MEMBER head)
    Q_PROPERTY(QString tail MEMBER tail)
public:
    int number = 0; // from 1
    QString head;
    QString tail;
    bool operator==(const SecPhraseCell&) const = default;
};

// The cells of the words in order, numbered from 1.
QList<SecPhraseCell> secPhraseCells(const QStringList& words);

// The sample grid's cells as an item model: `SecPhraseSample { }`.
class SecPhraseSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tav::GadgetListModel* cells READ cells CONSTANT)
public:
    explicit SecPhraseSample(QObject* parent = nullptr);
    GadgetListModel* cells() const { return m_cells; }

private:
    GadgetListModel* m_cells;
};

} // namespace tav
