/*
 * Checks that a list model can serve rows of a plain gadget type both to C++ and to QML. Each test
 * builds its own model for the type, fills it through setRows and reads it back by role, by typed
 * row or through delegates. Further setRows calls on a filled model are judged by their signals,
 * which must describe the difference without a reset. The last test looks at such a refresh from
 * QML, where an existing delegate has to take the new value.
 */
#include "design/gadget_list_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Person {
    // The macro leaves the access level at private, so the public label after the properties is
    // needed for the tests to reach the fields. The meta-object code comes from the .moc included
    // at the end.
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int age MEMBER age)
public:
    QString name;
    int age = 0;
    friend bool operator==(const Person&, const Person&) = default;
};

QList<Person> people(std::initializer_list<Person> rows) { return QList<Person>(rows); }

// An invalid QVariant becomes an empty string here, which the check on the emptied model relies
// on.
QString nameAt(const tav::GadgetListModel& m, int row) { return m.data(m.index(row), m.roleOf("name")).toString(); }

} // namespace

TEST(GadgetListModel, RolesAreTheGadgetsPropertiesByName)
{
    std::unique_ptr<tav::GadgetListModel> m(tav::GadgetListModel::of<Person>(nullptr));
    const auto roles = m->roleNames();
    // Exactly two, so Qt's default roles such as display are not mixed in.
    EXPECT_EQ(roles.size(), 2);
    EXPECT_EQ(roles.value(m->roleOf("name")), "name");
    EXPECT_EQ(roles.value(m->roleOf("age")), "age");
    m->setRows(people({{QStringLiteral("Lina"), 40}}));
    EXPECT_EQ(nameAt(*m, 0), QStringLiteral("Lina"));
    EXPECT_EQ(m->data(m->index(0), m->roleOf("age")).toInt(), 40);
    EXPECT_FALSE(m->data(m->index(0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(m->get(1).isValid());
    EXPECT_EQ(m->row<Person>(0).name, QStringLiteral("Lina"));
}

// A refresh tells the view what changed, so a delegate that did not change
// keeps its state (focus, an open menu) and nothing is reset.
TEST(GadgetListModel, ARefreshChangesOnlyWhatDiffers)
{
    std::unique_ptr<tav::GadgetListModel> m(tav::GadgetListModel::of<Person>(nullptr));
    m->setRows(people({{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}, {QStringLiteral("C"), 3}}));

    // The spies are attached after the first fill, so its signals are not counted; from here on
    // the counts add up across calls.
    QSignalSpy changed(m.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(m.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(m.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(m.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy count(m.get(), &tav::GadgetListModel::countChanged);

    m->setRows(people({{QStringLiteral("A"), 1}, {QStringLiteral("B"), 20}, {QStringLiteral("C"), 3}}));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 1);
    EXPECT_EQ(count.size(), 0);

    m->setRows(people({{QStringLiteral("A"), 1}, {QStringLiteral("B"), 20}, {QStringLiteral("C"), 3}, {QStringLiteral("D"), 4}}));
    EXPECT_EQ(changed.size(), 1);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 3);
    EXPECT_EQ(m->rowCount(), 4);

    m->setRows(people({{QStringLiteral("A"), 1}}));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 3);
    EXPECT_EQ(m->rowCount(), 1);
    // The count moved twice, from 3 to 4 and from 4 to 1; the refresh that only changed B left it
    // alone.
    EXPECT_EQ(count.size(), 2);
    EXPECT_EQ(reset.size(), 0);

    m->setRows(QList<Person>{});
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_EQ(nameAt(*m, 0), QString());
}

// A delegate reads a row through required properties named after the
// gadget's, and a changed row reaches the delegate already made for it.
TEST(GadgetListModel, DelegatesReadRowsByPropertyName)
{
    QQmlEngine engine;
    std::unique_ptr<tav::GadgetListModel> m(tav::GadgetListModel::of<Person>(nullptr));
    m->setRows(people({{QStringLiteral("Lina"), 40}, {QStringLiteral("Omar"), 7}}));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import QtQml.Models
        Instantiator {
            required property var rows
            model: rows
            delegate: QtObject {
                required property string name
                required property int age
                readonly property string line: name + " " + age
            }
        })",
        QUrl(QStringLiteral("file:///rows.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("rows"), QVariant::fromValue(m.get())}}));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    ASSERT_TRUE(root);
    auto at = [&](int i) {
        QObject* o = nullptr;
        QMetaObject::invokeMethod(root.get(), "objectAt", Q_RETURN_ARG(QObject*, o), Q_ARG(int, i));
        return o;
    };
    ASSERT_EQ(root->property("count").toInt(), 2);
    QObject* second = at(1);
    EXPECT_EQ(second->property("line").toString(), QStringLiteral("Omar 7"));

    m->setRows(people({{QStringLiteral("Lina"), 40}, {QStringLiteral("Omar"), 8}}));
    // The same pointer means the delegate was kept. Its line reads 8 because the new age reached
    // the required property and the binding ran again.
    EXPECT_EQ(at(1), second);
    EXPECT_EQ(second->property("line").toString(), QStringLiteral("Omar 8"));
}

#include "gadget_list_model_test.moc"
