#pragma once

#include <QString>
#include <atomic>

namespace ftp {

// Texts of the transfer, byte for byte.
namespace msg {
inline const QString notConnected = QString::fromUtf16(u"Não conectou : ");
inline const QString uploadFailed = QString::fromUtf16(u"Erro ao fazer Upload: ");
inline const QString transferred = QString::fromUtf16(u"Transferido: ");
inline const QString kilobytes = QString::fromUtf16(u"/kb.");
inline const QString finished = QString::fromUtf16(u"Upload Concluído!");
inline const QString otherInformation = QString::fromUtf16(u"Outras informações: ");
inline const QString notConfigured = QString::fromUtf16(u"Servidor FTP não configurado.");
} // namespace msg

// The provider's server, from the configuration's [FTP] section.
struct Settings {
    QString host;
    int port = 21;
    QString user;
    QString password;     // never shown, logged or put in a URL
    bool tls = false;     // "S": the transfer must be encrypted

    // The section's values as read; Porta defaults to 21, TLS is on only
    // for "S".
    static Settings fromValues(const QString& host, const QString& port, const QString& user,
                               const QString& password, const QString& tls);
};

// What the transfer tells the person watching it.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void begin(qint64 expectedBytes) = 0;
    virtual void transferred(qint64 bytes) = 0;
    virtual void ended() = 0;                      // only once the server confirmed the file
    virtual void status(const QString& line) = 0;  // a reply or an information line
};

enum class Outcome { Sent, NotConnected, Failed };

struct Result {
    Outcome outcome = Outcome::Failed;
    QString message;    // "Não conectou : …" or "Erro ao fazer Upload: …"; empty when sent
    bool sent() const { return outcome == Outcome::Sent; }
};

// Logs in and stores the whole file under its own name in the server's
// current folder (passive mode, 30 s to connect, given up below 1 byte/s for
// 60 s). `abort` ends the transfer as soon as it is set.
Result upload(const Settings& settings, const QString& path, Listener& listener, const std::atomic_bool& abort);

// "Transferido: 4/kb."
QString transferredText(qint64 bytes);

} // namespace ftp
