// Talks to the local services' notification service as the owner of a
// recovery phrase, through the application's own transport; for review.
//
//   tav_notify --env-file FILE --phrase-file FILE COMMAND [ARGUMENT]
//
// Commands:
//   whoami      the owner's user id
//   add JSON    adds a notification of the wire form for the owner through the
//               control interface; prints it as stored
//   list        one JSON line per notification, oldest first
//   read ID     marks the notification read
//   stream      prints each event as it arrives (a notification's JSON, or
//               "error", a tab and why it did not decode), until interrupted
//               or the stream ends ("end", or "failed", a tab and the failure)
//
// Exit codes: 0 done; 1 the services or the core failed (their error's text on
// standard error); 2 bad arguments (one line naming what is wrong).
#include "app/process_environment.h"
#include "bindings/core_startup.h"
#include "features/notifications/data/notifications_transport.h"
#include "features/notifications/notifications_scope.h"
#include "platform/preference_store.h"
#include "support/control_request.h"
#include "support/sync_wait.h"
#include "vault/vault_tools.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>
#include <stdexcept>

using namespace tav;

namespace {

// A type of its own lets main tell a wrong call, exit code 2, from other failures, exit code 1.
struct BadArguments : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// What parse makes of the command line. notification and id are filled only for their own command;
// env and phrase hold the contents of the two files.
struct Invocation {
    QString envFile;
    QString phraseFile;
    QString command;
    QStringList arguments;
    tools::ServicesEnv env;
    QString phrase;
    QJsonObject notification; // add
    std::int64_t id = 0;      // read
};

// Checks the shape of the call first and reads the files last, so a mistyped command is reported
// before either file is opened. Problems with the call are thrown as BadArguments.
Invocation parse(const QStringList& args)
{
    Invocation inv;
    qsizetype i = 1;
    // Options are taken only before the command; from the command on, the rest are its arguments.
    // Index 0 is the program's own name. An option given twice keeps the last file.
    for (; i < args.size() && args[i].startsWith(QStringLiteral("--")); ++i) {
        const QString option = args[i];
        QString* target = option == QStringLiteral("--env-file")      ? &inv.envFile
                          : option == QStringLiteral("--phrase-file") ? &inv.phraseFile
                                                                      : nullptr;
        if (!target)
            throw BadArguments("unknown option " + option.toStdString());
        if (i + 1 >= args.size())
            throw BadArguments(option.toStdString() + " needs a file");
        *target = args[++i];
    }
    if (i >= args.size())
        throw BadArguments("no command (whoami, add JSON, list, read ID or stream)");
    inv.command = args[i];
    inv.arguments = args.mid(i + 1);
    // Maps each command to the name of its one argument, or to an empty string for none. The name
    // also goes into the error text, as in "read takes ID".
    const QHash<QString, QString> shapes = {
        {QStringLiteral("whoami"), QString()}, {QStringLiteral("add"), QStringLiteral("JSON")},
        {QStringLiteral("list"), QString()},   {QStringLiteral("read"), QStringLiteral("ID")},
        {QStringLiteral("stream"), QString()},
    };
    const auto shape = shapes.constFind(inv.command);
    if (shape == shapes.constEnd())
        throw BadArguments("unknown command \"" + inv.command.toStdString() + "\"");
    if (inv.arguments.size() != (shape->isEmpty() ? 0 : 1))
        throw BadArguments(inv.command.toStdString() + " takes "
                           + (shape->isEmpty() ? std::string("no arguments") : shape->toStdString()));
    if (inv.envFile.isEmpty())
        throw BadArguments("--env-file is required");
    if (inv.phraseFile.isEmpty())
        throw BadArguments("--phrase-file is required");
    if (inv.command == QStringLiteral("add")) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(inv.arguments[0].toUtf8(), &error);
        // Text that does not parse gives an empty document, which is not an object, so this one
        // check refuses broken JSON as well as arrays.
        if (!json.isObject())
            throw BadArguments("JSON must be an object, got \"" + inv.arguments[0].toStdString() + "\"");
        inv.notification = json.object();
    } else if (inv.command == QStringLiteral("read")) {
        bool ok = false;
        inv.id = inv.arguments[0].toLongLong(&ok);
        // toLongLong alone would also take "-5", "+5" or leading spaces. Asking for a digit in
        // front leaves only plain decimal numbers, and ok covers overflow and trailing text.
        if (!ok || inv.arguments[0].isEmpty() || !inv.arguments[0].front().isDigit())
            throw BadArguments("ID must be a notification id (a decimal number), got \"" + inv.arguments[0].toStdString() + "\"");
    }
    try {
        inv.env = tools::ServicesEnv::read(inv.envFile);
        inv.phrase = tools::readPhraseFile(inv.phraseFile);
    } catch (const std::invalid_argument& e) {
        // A file whose contents are refused counts as a bad argument and so ends with code 2.
        // Other exceptions pass through and end with 1.
        throw BadArguments(e.what());
    }
    return inv;
}

// endl flushes after each line, so a reader on a pipe sees a streamed event when it arrives.
void print(const nlohmann::ordered_json& json) { std::cout << json.dump() << std::endl; }

// Handles the commands that need an open session. whoami and add have returned before this is
// called, so the last branch can only be stream.
QCoro::Task<void> runCommand(AppScope& scope, const Invocation& inv, const QString& userId)
{
    NotificationsTransport& transport = scope.feature<NotificationsScope>().notificationsTransport();
    if (inv.command == QStringLiteral("list")) {
        for (const LiveNotification& notification : co_await transport.list(userId))
            print(notification.toJson());
    } else if (inv.command == QStringLiteral("read")) {
        co_await transport.update(userId, inv.id, true);
    } else {
        const std::unique_ptr<NotificationStream> stream = transport.stream(userId);
        for (;;) {
            std::optional<NotificationEvent> event;
            try {
                event = co_await stream->next();
            } catch (const std::exception& e) {
                // A broken stream is reported as a line of output and then ends normally, so the
                // exit code is still 0.
                std::cout << "failed\t" << e.what() << std::endl;
                co_return;
            }
            if (!event) {
                std::cout << "end" << std::endl;
                co_return;
            }
            // An event that does not decode is printed and the loop goes on; only the end or a
            // failure of the stream leaves it.
            if (const auto* error = std::get_if<NotificationDecodeError>(&*event))
                std::cout << "error\t" << error->what() << std::endl;
            else
                print(std::get<LiveNotification>(*event).toJson());
        }
    }
}

// The invocation is taken by value so that the coroutine owns it across its suspensions and may
// move the phrase out.
QCoro::Task<int> run(Invocation inv)
{
    const std::shared_ptr<CoreLib> core = co_await bindNativeCore();
    std::optional<tools::VaultOwner> restored;
    try {
        // The phrase is moved away here, so inv.phrase must not be read afterwards. The optional
        // carries the owner out of the try block.
        restored = co_await tools::ownerOfPhrase(*core, std::move(inv.phrase), inv.phraseFile);
    } catch (const std::invalid_argument& e) {
        throw BadArguments(e.what());
    }
    const tools::VaultOwner owner = *std::move(restored);
    // The user id follows from the phrase and the core alone, so no session is opened for it.
    if (inv.command == QStringLiteral("whoami")) {
        std::cout << owner.userId.toStdString() << std::endl;
        co_return 0;
    }
    if (inv.command == QStringLiteral("add")) {
        // The notification goes in through the control interface with its own secret, addressed by
        // user id. This too needs no session, and an answer other than 200 becomes an error with
        // the services' text.
        const QString url = inv.env.controlUrl + QStringLiteral("/notifications/") + owner.userId;
        const QByteArray method("POST");
        const ControlAnswer answer = co_await sendControlRequest(url, inv.env.controlSecret, method, inv.notification);
        if (answer.status != 200)
            throw std::runtime_error("the services refused the notification (HTTP " + std::to_string(answer.status)
                                     + "): " + answer.body.toStdString());
        std::cout << answer.body.toStdString() << std::endl;
        co_return 0;
    }
    const QString token = co_await tools::controlToken(inv.env, owner.userId);
    const std::unique_ptr<AppScope> scope = tools::unlockedScope(core, inv.env, owner, token);
    // C++ does not allow co_await inside a catch block. The exception is kept, the session is
    // closed on both paths, and only then is the failure thrown again.
    std::exception_ptr failure;
    try {
        co_await runCommand(*scope, inv, owner.userId);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await tools::closeSession(*scope);
    if (failure)
        std::rethrow_exception(failure);
    co_return 0;
}

} // namespace

int main(int argc, char** argv)
{
    setApplicationNames();
    QCoreApplication app(argc, argv);
    try {
        // Parsing and running share one try block, so a bad argument found early or late ends the
        // same way. BadArguments is caught first because it is also a std::exception.
        return syncWait(run(parse(app.arguments())));
    } catch (const BadArguments& e) {
        std::cerr << "tav_notify: " << e.what() << std::endl;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
