#pragma once

// Chooses every option of the selects whose value shows or hides other
// fields, on a form shown in a QuickProbe.
#include "support/quick_probe.h"
#include "vaultdata/entry_schema.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

namespace tav::test {

// For each select of `schema` that another field's condition names, every
// option in turn with the select focused, by mouse and then by keyboard:
// after each choice the select is the same control, keeps the focus and shows
// the choice, and the fields shown are those whose condition holds.
inline void chooseEveryConditionOption(QuickProbe& probe, const EntrySchema& schema)
{
    const auto shown = [&](const QString& key) {
        return visibleByName(probe.window()->contentItem(), QStringLiteral("field-") + key) != nullptr;
    };
    for (const FieldDef& select : schema.fields) {
        QList<const FieldDef*> dependents;
        for (const FieldDef& f : schema.fields)
            if (f.showIf && f.showIf->field == select.key)
                dependents.append(&f);
        if (select.type != FieldType::select || dependents.isEmpty())
            continue;
        const QString name = QStringLiteral("field-") + select.key + QStringLiteral("-select");
        for (QuickProbe::By by : {QuickProbe::By::Mouse, QuickProbe::By::Keyboard}) {
            const char* how = by == QuickProbe::By::Mouse ? "by mouse" : "by keyboard";
            for (int i = 0; i < select.options.size(); ++i) {
                QQuickItem* combo = visibleByName(probe.window()->contentItem(), name);
                ASSERT_TRUE(combo) << select.key.toStdString();
                probe.choose(combo, i, by);
                ASSERT_FALSE(::testing::Test::HasFatalFailure()) << select.key.toStdString() << " " << how << " " << i;
                const std::string what = select.key.toStdString() + " = " + select.options.at(i).toStdString() + " " + how;
                EXPECT_EQ(visibleByName(probe.window()->contentItem(), name), combo) << what;
                EXPECT_TRUE(combo->hasActiveFocus()) << what;
                EXPECT_EQ(combo->property("currentIndex").toInt(), i) << what;
                for (const FieldDef* d : dependents)
                    EXPECT_EQ(shown(d->key), d->isShownFor(select.options.at(i))) << what << ": " << d->key.toStdString();
            }
        }
    }
}

} // namespace tav::test
