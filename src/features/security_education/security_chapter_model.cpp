/*
 * Derives what a chapter page shows from its slug: key, number, act, neighbours, texts and the
 * picker rows of each act. derive recomputes these together on a change of slug, while completion
 * and the coach flag also depend on the progress and preference stores that attach supplies. Slug
 * and stores may arrive in either order, so both setSlug and attach refresh completion and try to
 * read the coach flag.
 */
#include "features/security_education/security_chapter_model.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "features/security_education/data/sec_sections.h"
#include "features/security_education/data/security_progress.h"
#include "features/security_education/security_education_scope.h"
#include "platform/preference_store.h"

#include <array>

namespace tav {

namespace {

constexpr std::array<SecAct, 3> kActs = {SecAct::one, SecAct::two, SecAct::three};

QList<SecPickerItem> pickerRows(SecAct act, const QString& shown)
{
    QList<SecPickerItem> rows;
    for (const SecSection& section : secSectionsForAct(act))
        rows.append({section.slug, secPad2(section.number), section.slug == shown});
    return rows;
}

} // namespace

// Only the exact text "1" counts; a missing value or any other text leaves the coach undismissed.
bool securityCoachDismissed(const std::optional<QString>& stored) { return stored && *stored == u"1"; }

SecurityChapterModel::SecurityChapterModel(QObject* parent) : QObject(parent)
{
    // One model per act is made here and kept; derive later replaces only the rows, so pointers
    // given out by pickerItems stay valid as the slug changes.
    for (SecAct act : kActs) {
        m_picker.append(GadgetListModel::of<SecPickerItem>(this));
        m_picker.constLast()->setRows(pickerRows(act, {}));
    }
}

void SecurityChapterModel::attach(SecurityProgress& progress, PreferenceStore& store)
{
    // Without this, a second attach would leave the earlier progress object still triggering
    // refreshes.
    if (m_progress)
        disconnect(m_progress, nullptr, this, nullptr);
    m_progress = &progress;
    m_store = &store;
    connect(&progress, &SecurityProgress::completedChanged, this, &SecurityChapterModel::refreshCompleted);
    refreshCompleted();
    readCoachOnce();
}

void SecurityChapterModel::componentComplete()
{
    // Stores already given through attach win, and the registry is not consulted.
    if (m_progress)
        return;
    if (ScopeRegistry* registry = registryOf(m_scopes, "SecurityChapterModel"))
        attach(registry->get<SecurityEducationScope>().progress(), registry->get<PreferenceStore>());
}

void SecurityChapterModel::setSlug(const QString& slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    // Comes before the signal, so that handlers of slugChanged read values that belong to the new
    // slug.
    derive();
    Q_EMIT slugChanged();
    refreshCompleted();
    readCoachOnce();
}

void SecurityChapterModel::derive()
{
    const std::optional<SecSection> section = secSectionForSlug(m_slug);
    m_key = section ? section->key : QString();
    m_number = section ? section->number : 0;
    m_act = section ? int(section->act) : 0;
    m_opensAct = section && secSectionOpensAct(*section);
    const auto& sections = secSections();
    // The list is indexed from 0 and chapters from 1, so this relies on the sections standing in
    // number order without gaps. For chapter 7, the previous one is at index 5 and the next at
    // index 7.
    m_previous = m_number > 1 ? sections.at(m_number - 2).slug : QString();
    // The test of section matters: an unknown slug has number 0, which is below kTotal and would
    // otherwise offer the first chapter as the next.
    m_next = section && m_number < kTotal ? sections.at(m_number).slug : QString();
    for (int i = 0; i < int(kActs.size()); ++i)
        m_picker.at(i)->setRows(pickerRows(kActs.at(i), m_slug));
}

QString SecurityChapterModel::numberText() const { return found() ? secPad2(m_number) : QString(); }

QString SecurityChapterModel::positionText() const
{
    return QStringLiteral("Chapter %1 of %2").arg(m_number).arg(kTotal);
}

QString SecurityChapterModel::continueText() const
{
    return found() && m_number < kTotal ? QStringLiteral("Continue to Chapter ") + secPad2(m_number + 1) : QString();
}

QString SecurityChapterModel::notFoundText() const { return QStringLiteral("Chapter not found: ") + m_slug; }

void SecurityChapterModel::refreshCompleted()
{
    // An unknown slug or a model without a progress store counts as not completed.
    const bool completed = found() && m_progress && m_progress->isComplete(m_slug);
    if (completed == m_completed)
        return;
    m_completed = completed;
    Q_EMIT completedChanged();
}

void SecurityChapterModel::readCoachOnce()
{
    // Read when the coach is first shown: the page's first chapter.
    if (m_coachRead || !m_store || !found())
        return;
    // Set before the read, so the store is asked at most once per model and later chapters keep
    // the flag as it stands.
    m_coachRead = true;
    const bool dismissed = securityCoachDismissed(m_store->getString(securityCoachKey));
    if (dismissed == m_coachDismissed)
        return;
    m_coachDismissed = dismissed;
    Q_EMIT coachDismissedChanged();
}

void SecurityChapterModel::dismissCoach()
{
    // Marks the flag as read even if no read took place, so that a later readCoachOnce cannot
    // replace the dismissal with an older stored value.
    m_coachRead = true;
    if (m_coachDismissed)
        return;
    m_coachDismissed = true;
    Q_EMIT coachDismissedChanged();
    // The flag has already changed and been announced; the write follows in the background, and
    // without a store the dismissal lasts only as long as this model.
    if (m_store)
        runInBackground(m_store->setString(securityCoachKey, QStringLiteral("1")), this,
                        {QStringLiteral("security"), {}});
}

// The act is a position counted from 0 in kActs, so 0 gives the first act's rows; an index out of
// range gives null.
GadgetListModel* SecurityChapterModel::pickerItems(int act) const { return m_picker.value(act, nullptr); }

} // namespace tav
