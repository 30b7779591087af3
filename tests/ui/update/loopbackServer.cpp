/*
 * Serves canned HTTP replies to the tests over TLS or plain TCP and makes the certificates it
 * needs by running the openssl command line tool. A connection goes from incomingConnection, which
 * wraps the descriptor in a socket, to readRequest, which gathers bytes until the header is
 * complete, and on to answer, which looks the path up in the routes. All of this runs on signals,
 * so a test must let the event loop turn before a reply can come. A failure during setup ends the
 * whole test program through qFatal, so the callers here carry no error paths.
 */
#include "loopbackServer.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "support/waitBound.h"

namespace testSupport {

namespace {

struct Credentials {
    QSslCertificate certificate;
    QSslKey key;
};

// The authority comes without its key: signing happens only in openssl, from the key file in the
// temporary folder.
struct TestCertificates {
    QSslCertificate authority;
    Credentials trusted;
    Credentials otherHost;
    Credentials selfSigned;
};

// Runs in the folder so that callers can pass bare file names such as ca.pem, and blocks until
// openssl has ended.
void runOpenssl(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    // openssl reports errors on stderr; merged into stdout, they are part of what readAll() gives
    // the failure message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!testSupport::waitForChildStarted(process) || !testSupport::waitForChildEnd(process) ||
        process.exitCode() != 0) {
        qFatal("openssl %s failed: %s", qPrintable(arguments.join(QLatin1Char(' '))),
               process.readAll().constData());
    }
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    return file.readAll();
}

// A short write counts as a failure too. The destructor closes the file on return, so the openssl
// run that follows reads the full text.
void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

// Asks for a new P-256 key; -nodes leaves the key file unencrypted, which lets load() read it
// without a passphrase.
const QStringList ecKey = {
    QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
    QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

// Expects name.pem and name.key in the folder. QSsl::Ec has to agree with the key type in ecKey,
// and since both constructors report bad input only through a null object, that is tested here.
Credentials load(const QString& folder, const QString& name) {
    Credentials credentials;
    credentials.certificate = QSslCertificate(readAll(folder + "/" + name + ".pem"), QSsl::Pem);
    credentials.key = QSslKey(readAll(folder + "/" + name + ".key"), QSsl::Ec, QSsl::Pem);
    if (credentials.certificate.isNull() || credentials.key.isNull()) {
        qFatal("test certificate %s unreadable", qPrintable(name));
    }
    return credentials;
}

// A certificate for the subjectAltName, signed by the test CA.
void signedCertificate(const QString& folder, const QString& name, const QString& altName) {
    runOpenssl(folder, QStringList{"req", "-new"} + ecKey +
                           QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj",
                                       "/CN=" + name});
    writeText(folder + "/" + name + ".ext",
              ("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\n"
               "extendedKeyUsage=serverAuth\nsubjectAltName=" +
               altName + "\n")
                  .toUtf8());
    runOpenssl(folder, {"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                        "-CAcreateserial", "-days", "3", "-sha256", "-extfile", name + ".ext",
                        "-out", name + ".pem"});
}

// The static local runs the lambda on the first call only. The temporary folder vanishes when the
// lambda returns, so everything must be loaded into memory before that.
const TestCertificates& certificates() {
    static const TestCertificates made = [] {
        QTemporaryDir folder;
        if (!folder.isValid()) {
            qFatal("no temporary folder for the test certificates");
        }
        const QString path = folder.path();
        // The authority comes first because signedCertificate() signs with ca.pem and ca.key.
        runOpenssl(path, QStringList{"req", "-x509"} + ecKey +
                             QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "3",
                                         "-subj", "/CN=Corvane test authority", "-addext",
                                         "basicConstraints=critical,CA:TRUE", "-addext",
                                         "keyUsage=critical,keyCertSign,cRLSign"});
        signedCertificate(path, "trusted", "IP:127.0.0.1");
        signedCertificate(path, "otherhost", "DNS:other.invalid");
        // Names the right address, so the missing trusted signature is the only reason for a
        // client to refuse it.
        runOpenssl(path, QStringList{"req", "-x509"} + ecKey +
                             QStringList{"-keyout", "selfsigned.key", "-out", "selfsigned.pem",
                                         "-days", "3", "-subj", "/CN=127.0.0.1", "-addext",
                                         "subjectAltName=IP:127.0.0.1"});
        TestCertificates result;
        result.authority = QSslCertificate(readAll(path + "/ca.pem"), QSsl::Pem);
        result.trusted = load(path, "trusted");
        result.otherHost = load(path, "otherhost");
        result.selfSigned = load(path, "selfsigned");
        return result;
    }();
    return made;
}

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

// The static flag keeps the authority from being appended again by each new server. The
// authorities already configured stay in the list.
void LoopbackServer::trustTestAuthority() {
    static const bool installed = [] {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        QList<QSslCertificate> authorities = configuration.caCertificates();
        authorities.append(certificates().authority);
        configuration.setCaCertificates(authorities);
        QSslConfiguration::setDefaultConfiguration(configuration);
        return true;
    }();
    Q_UNUSED(installed)
}

LoopbackServer::LoopbackServer(Identity serverIdentity, QObject* parent)
    : QTcpServer(parent), identity(serverIdentity) {
    trustTestAuthority();
    // Port 0 lets the system choose a free port, so the address is known only after construction,
    // through baseUrl().
    if (!listen(QHostAddress::LocalHost, 0)) {
        qFatal("loopback server cannot listen: %s", qPrintable(errorString()));
    }
}

// Deletes the sockets while the members their handlers use still exist; as plain children they
// would go later, in the QObject destructor. Entries whose socket has already been deleted are
// null by then.
LoopbackServer::~LoopbackServer() {
    close();
    for (const QPointer<QTcpSocket>& socket : sockets) {
        if (socket) {
            socket->abort();
            delete socket.data();
        }
    }
}

QString LoopbackServer::baseUrl() const {
    const QString scheme =
        identity == Identity::PlainHttp ? QStringLiteral("http") : QStringLiteral("https");
    return scheme + QStringLiteral("://127.0.0.1:") + QString::number(serverPort());
}

// Does not call addPendingConnection(), so nextPendingConnection() has nothing to hand out and
// each socket is served through its signals alone.
void LoopbackServer::incomingConnection(qintptr socketDescriptor) {
    QTcpSocket* socket = nullptr;
    if (identity == Identity::PlainHttp) {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(socketDescriptor);
    } else {
        auto* secure = new QSslSocket(this);
        secure->setSocketDescriptor(socketDescriptor);
        const Credentials& credentials = identity == Identity::Trusted ? certificates().trusted
                                         : identity == Identity::OtherHost
                                             ? certificates().otherHost
                                             : certificates().selfSigned;
        secure->setLocalCertificate(credentials.certificate);
        secure->setPrivateKey(credentials.key);
        secure->setProtocol(QSsl::TlsV1_2OrLater);
        secure->setPeerVerifyMode(QSslSocket::VerifyNone);  // the client shows no certificate
        connect(secure, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), secure,
                [secure](const QList<QSslError>&) { secure->abort(); });
        // Certificate, key and protocol must be set before this call, as the handshake uses them.
        secure->startServerEncryption();
        socket = secure;
    }
    sockets.append(socket);
    // A QSslSocket emits readyRead for decrypted data, so one handler serves both kinds. When the
    // handshake fails no request is read, and its path is not recorded.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    // deleteLater because the signal is emitted from inside the socket's own code.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void LoopbackServer::readRequest(QTcpSocket* socket) {
    // A request may arrive in several pieces, so each socket has its own buffer until the blank
    // line that ends the header.
    QByteArray& buffer = pending[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        return;
    }
    const QByteArray requestLine = buffer.left(buffer.indexOf("\r\n"));
    // Ends the life of what buffer refers to; requestLine is a copy taken before.
    pending.remove(socket);
    const QList<QByteArray> parts = requestLine.split(' ');
    // "GET /a HTTP/1.1" splits into three parts and gives "/a". A line with fewer than two parts
    // gives an empty path, which is still recorded and answered.
    const QString path = parts.size() >= 2 ? QString::fromLatin1(parts.at(1)) : QString();
    paths.append(path);
    answer(socket, path);
}

void LoopbackServer::answer(QTcpSocket* socket, const QString& path) {
    const Route route =
        routes.value(path, Route{404, QByteArray("not here"), Behaviour::Answer, {}});
    // The socket stays open, so the client waits until it gives up or the server is destroyed.
    if (route.behaviour == Behaviour::Silent) {
        return;
    }
    // A cut-off body of 100 bytes is announced as 201. The extra 1 keeps the promise unfulfilled
    // even for an empty body.
    const int announced =
        route.behaviour == Behaviour::CutOff ? route.body.size() * 2 + 1 : route.body.size();
    QByteArray response =
        "HTTP/1.1 " + QByteArray::number(route.status) + " " + reasonPhrase(route.status) + "\r\n";
    response += "Content-Type: application/octet-stream\r\n";
    response += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    response += "Connection: close\r\n";
    response += route.extraHeaders;
    response += "\r\n";
    if (route.behaviour == Behaviour::Stall) {
        // Half now and a quarter a little later: the network layer reports progress at most
        // every 100 ms, so the second part makes sure that a report comes.
        const int half = route.body.size() / 2;
        socket->write(response + route.body.left(half));
        QPointer<QTcpSocket> later(socket);
        // Of 4096 bytes, 2048 go out at once and 1024 later, so the client stops at 3072 and never
        // sees the end.
        const QByteArray quarter = route.body.mid(half, half / 2);
        QTimer::singleShot(250, this, [later, quarter] {
            if (later) {
                later->write(quarter);
            }
        });
        return;
    }
    response += route.body;
    socket->write(response);
    socket->disconnectFromHost();  // after the written bytes have gone out
}

// The values stay in the settings store after the call, so a test has to set or clear them before
// it relies on them.
void setServiceSettings(const QString& baseUrl, const QString& installerUrl,
                        const QString& betaInstallerUrl) {
    QSettings settings(QStringLiteral("velmora"), QStringLiteral("Corvane2"));
    settings.setValue(QStringLiteral("api/baseURL"), baseUrl);
    settings.setValue(QStringLiteral("api/installerURL"), installerUrl);
    settings.setValue(QStringLiteral("api/installerBetaURL"), betaInstallerUrl);
    settings.sync();
}

}  // namespace testSupport
