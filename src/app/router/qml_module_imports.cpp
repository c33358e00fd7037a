#include "app/router/qml_module_imports.h"

namespace tav {

QByteArray qmlModuleImportOf(const QString& type)
{
    const char* uri = qmlModuleOfType(type);
    return uri ? QByteArrayLiteral("import ") + uri + '\n' : QByteArray();
}

QUrl qmlTypeFileUrl(const QString& type)
{
    const char* uri = qmlModuleOfType(type);
    if (!uri)
        return {};
    // Every module's QML files sit at its resource root, the URI's path.
    const QString path = QString::fromLatin1(uri).replace(u'.', u'/');
    return QUrl(QStringLiteral("qrc:/") + path + u'/' + type + QStringLiteral(".qml"));
}

} // namespace tav
