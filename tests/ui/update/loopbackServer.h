#pragma once

// A small HTTP(S) server on 127.0.0.1 for the tests of the update service client. Each accepted
// socket is handed to a QSslSocket that encrypts with one of the test certificates (made once per
// process by openssl under a throw-away CA, which is put into the default SSL configuration that
// every secure request copies). Routes answer by path; every request path is recorded. The server
// closes itself and every connection when it goes out of scope.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace testSupport {

class LoopbackServer : public QTcpServer {
    Q_OBJECT

public:
    enum class Identity {
        Trusted,     // certificate for IP 127.0.0.1 signed by the test CA
        OtherHost,   // signed by the test CA, but for another host name
        SelfSigned,  // for IP 127.0.0.1, signed by nobody the client trusts
        PlainHttp    // no TLS at all
    };
    enum class Behaviour {
        Answer,  // status line, Content-Length and the body
        Silent,  // reads the request and never answers
        CutOff,  // announces twice the body's length, sends the body and closes
        Stall    // announces the body's length, sends half of it (a quarter more soon after) and
                 // keeps the connection
    };
    struct Route {
        int status = 200;
        QByteArray body;
        Behaviour behaviour = Behaviour::Answer;
        QByteArray extraHeaders;  // "Name: value\r\n" lines
    };

    explicit LoopbackServer(Identity identity = Identity::Trusted, QObject* parent = nullptr);
    ~LoopbackServer() override;

    // "https://127.0.0.1:<port>" (or http for PlainHttp), without closing slash.
    QString baseUrl() const;
    QString url(const QString& path) const { return baseUrl() + path; }

    void setRoute(const QString& path, const Route& route) { routes.insert(path, route); }
    void setRoute(const QString& path, int status, const QByteArray& body) {
        setRoute(path, Route{status, body, Behaviour::Answer, {}});
    }

    // The path of every request that arrived, in order.
    const QStringList& requestedPaths() const { return paths; }

    // Creates the certificates (once per process) and trusts the test CA for every request.
    static void trustTestAuthority();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void readRequest(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QString& path);

    Identity identity;
    QMap<QString, Route> routes;
    QStringList paths;
    QMap<QTcpSocket*, QByteArray> pending;
    QList<QPointer<QTcpSocket>> sockets;
};

// Sets the addresses of the update service in the application's settings: the base address and
// both installer addresses.
void setServiceSettings(const QString& baseUrl, const QString& installerUrl,
                        const QString& betaInstallerUrl);

}  // namespace testSupport

Q_DECLARE_METATYPE(testSupport::LoopbackServer::Identity)
Q_DECLARE_METATYPE(testSupport::LoopbackServer::Behaviour)
