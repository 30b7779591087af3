/*
 * Sets the TLS demands on a request before it is sent and checks on the reply what the connection
 * turned out to be.
 */
#include "ui/utility/networkHelper.h"

#include <QNetworkReply>
#include <QSsl>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

namespace ui::networkHelper {

QNetworkRequest createSecureRequest(const QString& url) {
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(configuration);
    return request;
}

bool verifyEncryption(QNetworkReply* reply) {
    if (reply == nullptr) {
        return false;
    }
    if (reply->url().scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    // Until the connection is made the attribute is unset; an invalid QVariant reads as false, so
    // asking too early counts as unencrypted.
    return reply->attribute(QNetworkRequest::ConnectionEncryptedAttribute).toBool();
}

}  // namespace ui::networkHelper
