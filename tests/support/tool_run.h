#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tav::test {

// What a command-line tool printed and how it ended.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// Runs a tool to its end (at most 30 s).
inline ToolRun runTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(30000);
    return ToolRun{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace tav::test
