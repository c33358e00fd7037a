#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tav {

// A map that keeps its keys in the order they were first set; setting a key
// again replaces its value in place.
template <typename K, typename V>
class InsertionMap {
public:
    using Entry = std::pair<K, V>;

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    const V* find(const K& key) const
    {
        for (const Entry& entry : m_entries)
            if (entry.first == key)
                return &entry.second;
        return nullptr;
    }
    void set(const K& key, V value)
    {
        for (Entry& entry : m_entries)
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        m_entries.append({key, std::move(value)});
    }

    bool operator==(const InsertionMap&) const = default;

private:
    QList<Entry> m_entries;
};

// What the owner entered in one business wizard: per step number, per category
// key, the category's items; an item maps field keys to text values.
using WizardItem = InsertionMap<QString, QString>;
using WizardStepDraft = InsertionMap<QString, QList<WizardItem>>;
using WizardDraft = InsertionMap<int, WizardStepDraft>;

// The preference key of a wizard's draft document: "testavia.wizard." + slug.
QString wizardDraftKey(const QString& wizardSlug);

// Reads a draft document, tolerant at every level: members whose step name is
// not an integer or whose value is not an object, categories that are not
// arrays, items that are not objects and item members that are not strings are
// left out; of two step names with the same number the later one wins. Text
// that is not a JSON object, or any other failure, gives the empty draft, never
// a part of one.
WizardDraft decodeWizardDraft(const QString& text);
// The same reading, but none for text that is not a JSON object (or fails to
// read): the document holds no draft this version can read.
std::optional<WizardDraft> readWizardDraft(const QString& text);

// The draft document: an object of step numbers in decimal, each an object of
// category keys, each an array of items, each an object of field keys with
// text values; every member in its map's order, no white space between tokens.
QString encodeWizardDraft(const WizardDraft& draft);

// Whether any category of any step holds at least one item.
bool wizardDraftHasItems(const WizardDraft& draft);

} // namespace tav
