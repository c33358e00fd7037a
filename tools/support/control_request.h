#pragma once

#include <QByteArray>
#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>

namespace tav {

// An answer of the local services' control interface, whatever its status.
struct ControlAnswer {
    int status = 0; // 0: no answer
    QByteArray body;
};

// One request to the local services' control interface (plain HTTP on
// loopback), carrying its secret unless it is empty.
inline QCoro::Task<ControlAnswer> sendControlRequest(QString url, QString secret, QByteArray method, QJsonObject body)
{
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!secret.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + secret.toUtf8());
    QNetworkReply* reply =
        network.sendCustomRequest(request, method, QJsonDocument(body).toJson(QJsonDocument::Compact));
    co_await qCoro(reply).waitForFinished();
    ControlAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    co_return answer;
}

// A bearer token the services issue for a user through their control
// interface, without a sign-in: for tools that fill or read a vault. Empty
// when the services refuse.
inline QCoro::Task<QString> issueServicesToken(QString controlUrl, QString secret, QString userId,
                                               int ttlSeconds = 86'400)
{
    QJsonObject body;
    body.insert(QLatin1String("user_id"), userId);
    body.insert(QLatin1String("ttl_seconds"), ttlSeconds);
    const ControlAnswer answer =
        co_await sendControlRequest(controlUrl + QLatin1String("/token"), secret, QByteArray("POST"), body);
    co_return QJsonDocument::fromJson(answer.body).object().value(QLatin1String("token")).toString();
}

} // namespace tav
