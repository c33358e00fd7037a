/*
 * Turns a schema into a live form that a test can drive and read back. Fields from makeField go
 * into a schema; FieldCard localizes it, builds the controller on the result, loads the QML text
 * into a window and hands that window its records, scopes and form. value() and has() ask the
 * controller and not the renderers, so they tell what reached the form. The window holds plain
 * pointers into the card and the TestScope, so the scope passed in must outlive the card.
 */
#pragma once

// A card of field renderers over a real form, loaded offscreen through the probe.
#include "features/entry_editor/entry_form_controller.h"
#include "features/entry_editor/entry_refs.h"
#include "l10n/l10n.h"
#include "l10n/schema_i18n.h"
#include "navigation/page_scopes.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "vaultdata/entry_schema_i18n.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace tav::test {

inline FieldDef makeField(const char* key, FieldType type, const char* label, bool required = false)
{
    // Members not set here keep FieldDef's own defaults; a test that needs more fills them in on
    // the returned copy.
    FieldDef f;
    f.key = QString::fromUtf8(key);
    f.label = QString::fromUtf8(label);
    f.type = type;
    f.required = required;
    return f;
}

// One card of renderers, one per top-level field of the form's schema, in
// the window of a probe.
inline const QByteArray kCardDocument = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.L10n
import Testavia.Navigation

ApplicationWindow {
    id: window
    width: 560; height: 1900; visible: true
    color: TavTheme.palette.background
    property EntryFormController form: null
    property EntryRecordList records: null
    property PageScopes scopes: null

    Item {
        objectName: "page"
        anchors.fill: parent
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true

        Rectangle {
            objectName: "card"
            x: 20; y: 20
            width: parent.width - 40
            height: column.implicitHeight + 40
            radius: 16
            color: TavTheme.palette.card
            border.width: 1
            border.color: TavTheme.palette.border
            ColumnLayout {
                id: column
                x: 20; y: 20
                width: parent.width - 40
                spacing: 18
                Repeater {
                    model: FieldRules.fieldKeys(window.form)
                    FieldRenderer {
                        required property string modelData
                        form: window.form
                        fieldKey: modelData
                        records: window.records
                        scopes: window.scopes
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
}
)";

// A form over a schema (translated into the locale's overlay) shown in a card.
struct FieldCard {
    FieldCard(TestScope& t, EntrySchemaPtr schema, const EntryData& stored = {}, const QString& locale = "en")
    {
        // The locale is set before the window is built, so the card's first layout already has its
        // language and mirroring.
        t.scope->l10n().setLocale(locale);
        const EntrySchemaPtr shown = localizeEntrySchema(schema, loadSchemaI18n(locale));
        std::optional<VaultEntry> entry;
        // Empty data leaves `entry` unset, and the controller then starts without a stored entry.
        if (!stored.isEmpty()) {
            VaultEntry e;
            e.id = QStringLiteral("entry-1");
            e.data = stored;
            entry = e;
        }
        form = std::make_unique<EntryFormController>(entry, nullptr, nullptr, shown, *t.clock);
        probe = std::make_unique<QuickProbe>(*t.scope, kCardDocument, QSize(560, 1900));
        probe->window()->setProperty("records", QVariant::fromValue(&records));
        probe->window()->setProperty("scopes", QVariant::fromValue(&t.scope->registry().get<PageScopes>()));
        // The form comes last because the Repeater's model depends on it: renderers created for
        // its keys find records and scopes already in place.
        probe->window()->setProperty("form", QVariant::fromValue(form.get()));
        EXPECT_TRUE(probe->idle());
    }
    ~FieldCard()
    {
        // The window goes before the form it shows.
        probe.reset();
    }

    QuickProbe& p() { return *probe; }
    QString value(const QString& key) const { return form->valueOf(key); }
    bool has(const QString& key) const { return form->values().contains(key); }

    // The window keeps this member's address, so it is declared before `probe` and destroyed after
    // it.
    EntryRecordList records;
    std::unique_ptr<EntryFormController> form;
    std::unique_ptr<QuickProbe> probe;
};

} // namespace tav::test
