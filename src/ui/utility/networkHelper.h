#pragma once

#include <QNetworkRequest>
#include <QString>

class QNetworkReply;

// Every request of the program to its web service goes through these helpers. GUI thread only.
namespace ui::networkHelper {

// A GET-ready request for the address (parsed tolerantly) that demands TLS 1.2 or later and a
// peer whose certificate chain and host name verify against the default CA set. No headers.
QNetworkRequest createSecureRequest(const QString& url);

// True only when the reply's address is https and the connection that carried it was encrypted.
// A null reply is not encrypted.
bool verifyEncryption(QNetworkReply* reply);

}  // namespace ui::networkHelper
