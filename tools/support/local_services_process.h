#pragma once

// The local services for a tool: started as a daemon over a fresh state
// folder on ports of the system's choosing and stopped when this object goes,
// or, given the env file of services already running, only read. Needs Qt
// Core alone.

#include "support/env_file.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

namespace tav {

class LocalServicesProcess {
public:
    // program: testavia_services beside the running executable when empty.
    // Throws std::runtime_error when the services do not start or their env
    // file cannot be read.
    explicit LocalServicesProcess(QString envFile = {}, QString program = {})
        : m_program(program.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/testavia_services")
                                      : std::move(program)),
          m_envFile(std::move(envFile))
    {
        if (m_envFile.isEmpty()) {
            if (!m_dir.isValid())
                throw std::runtime_error("no temporary folder for the local services");
            m_envFile = m_dir.filePath(QStringLiteral("services.env"));
            run({QStringLiteral("--daemon"), QStringLiteral("--state"), m_dir.filePath(QStringLiteral("state")),
                 QStringLiteral("--env-file"), m_envFile});
            m_started = true;
        }
        m_env = readEnvFile(m_envFile);
        if (m_env.isEmpty())
            throw std::runtime_error("cannot read " + m_envFile.toStdString());
    }
    ~LocalServicesProcess()
    {
        if (!m_started)
            return;
        try {
            run({QStringLiteral("--stop"), QStringLiteral("--env-file"), m_envFile});
        } catch (const std::exception&) {
            // Stopping is best effort; the state folder goes with this object.
        }
    }
    LocalServicesProcess(const LocalServicesProcess&) = delete;
    LocalServicesProcess& operator=(const LocalServicesProcess&) = delete;

    // The assignments of the env file: the base addresses
    // (TESTAVIA_AUTH_BASE_URL, TESTAVIA_ASSETS_BASE_URL, …), the CA file
    // (TESTAVIA_EXTRA_CA_FILE) and the control interface
    // (TESTAVIA_SERVICES_CONTROL_URL, TESTAVIA_SERVICES_CONTROL_SECRET).
    const QHash<QString, QString>& env() const { return m_env; }
    QString value(const char* name) const { return m_env.value(QLatin1String(name)); }

private:
    void run(const QStringList& arguments) const
    {
        QProcess process;
        process.start(m_program, arguments);
        if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw std::runtime_error(QStringLiteral("%1 %2 failed: %3")
                                         .arg(m_program, arguments.join(u' '),
                                              QString::fromLocal8Bit(process.readAllStandardError()))
                                         .toStdString());
    }

    QString m_program;
    QTemporaryDir m_dir;
    QString m_envFile;
    QHash<QString, QString> m_env;
    bool m_started = false;
};

} // namespace tav
