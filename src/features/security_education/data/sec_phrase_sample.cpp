/*
 * Builds the rows of a numbered word grid: a fixed word list is cut into head and tail cells,
 * which are loaded into an item model when the QML object is made. Data flows one way, from the
 * list through the cells to the model, and the rows are not set again afterwards.
 */
#include "features/security_education/data/sec_phrase_sample.h"

namespace tav {

const QStringList& secPhraseSampleWords()
{
    static const QStringList words = {
        QStringLiteral("walnut"),   QStringLiteral("academic"), QStringLiteral("plot"),     QStringLiteral("fridge"),
        QStringLiteral("observe"),  QStringLiteral("coal"),     QStringLiteral("teammate"), QStringLiteral("herald"),
        QStringLiteral("avoid"),    QStringLiteral("society"),  QStringLiteral("empty"),    QStringLiteral("render"),
        QStringLiteral("both"),     QStringLiteral("keyboard"), QStringLiteral("mandate"),  QStringLiteral("duckling"),
        QStringLiteral("sack"),     QStringLiteral("finance"),  QStringLiteral("upstairs"), QStringLiteral("grasp"),
        QStringLiteral("careful"),  QStringLiteral("shelter"),  QStringLiteral("alto"),     QStringLiteral("payment"),
        QStringLiteral("industry"), QStringLiteral("transfer"), QStringLiteral("damage"),   QStringLiteral("likely"),
        QStringLiteral("modern"),   QStringLiteral("exclude"),  QStringLiteral("diagnose"), QStringLiteral("stilt"),
        QStringLiteral("purchase"),
    };
    return words;
}

QList<SecPhraseCell> secPhraseCells(const QStringList& words)
{
    QList<SecPhraseCell> cells;
    for (const QString& word : words) {
        SecPhraseCell cell;
        // The size is read before the append, so the first cell gets 0 + 1 = 1.
        cell.number = int(cells.size()) + 1;
        if (word.size() < 5) {
            cell.head = word;
        } else {
            cell.head = word.left(4);
            // "academic" gives "acad" and "emic"; "plot" has four letters, takes the other branch
            // and leaves the tail empty.
            cell.tail = word.mid(4);
        }
        cells.append(cell);
    }
    return cells;
}

SecPhraseSample::SecPhraseSample(QObject* parent)
    : QObject(parent), m_cells(GadgetListModel::of<SecPhraseCell>(this))
{
    m_cells->setRows(secPhraseCells(secPhraseSampleWords()));
}

} // namespace tav
