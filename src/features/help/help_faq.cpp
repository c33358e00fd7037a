/*
 * Supplies the help page's questions as pairs of message keys and keeps which of them are
 * expanded. That state lives in the rows of the list model alone: toggle writes it there and
 * expanded reads it back.
 */
#include "features/help/help_faq.h"

namespace tav {

QList<HelpQuestion> helpQuestions()
{
    return {
        {QStringLiteral("helpFaqWhatIs"), QStringLiteral("helpFaqWhatIsAnswer")},
        {QStringLiteral("helpFaqCanRead"), QStringLiteral("helpFaqCanReadAnswer")},
        {QStringLiteral("helpFaqActivation"), QStringLiteral("helpFaqActivationAnswer")},
        {QStringLiteral("helpFaqWhoTriggers"), QStringLiteral("helpFaqWhoTriggersAnswer")},
        {QStringLiteral("helpFaqUpdate"), QStringLiteral("helpFaqUpdateAnswer")},
        {QStringLiteral("helpFaqVaultKinds"), QStringLiteral("helpFaqVaultKindsAnswer")},
    };
}

HelpFaqModel::HelpFaqModel(QObject* parent) : QObject(parent), m_questions(GadgetListModel::of<HelpQuestion>(this))
{
    m_questions->setRows(helpQuestions());
}

void HelpFaqModel::toggle(int index)
{
    // This is a copy, so flipping a flag in it shows nothing until setRows hands the whole list
    // back.
    QList<HelpQuestion> rows = m_questions->rows<HelpQuestion>();
    if (index < 0 || index >= rows.size())
        return;
    rows[index].expanded = !rows[index].expanded;
    m_questions->setRows(rows);
}

QList<int> HelpFaqModel::expanded() const
{
    // Built by walking the rows upwards, so with the third and first questions open the answer is
    // 0, 2.
    QList<int> out;
    const QList<HelpQuestion> rows = m_questions->rows<HelpQuestion>();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).expanded)
            out.append(i);
    return out;
}

} // namespace tav
