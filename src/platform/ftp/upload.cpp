/*
 * Uploads one file over FTP with libcurl's easy interface and reports to a Listener. upload()
 * fills a Transfer on its stack for three callbacks: readChunk feeds the file and reports
 * progress, onProgress polls the abort flag, and onDebug forwards replies and notes the 230 login
 * reply. That note splits a failure into NotConnected before login and Failed after.
 */
#include "platform/ftp/upload.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>
#include <mutex>

using namespace Qt::StringLiterals;

namespace ftp {

Settings Settings::fromValues(const QString& host, const QString& port, const QString& user,
                              const QString& password, const QString& tls)
{
    Settings s;
    s.host = host.trimmed();
    bool ok = false;
    const int p = port.trimmed().toInt(&ok);
    // " 2121 " gives 2121; empty, non-numeric, 0 or 70000 give 21.
    s.port = ok && p > 0 && p < 65536 ? p : 21;
    s.user = user;
    s.password = password;
    s.tls = tls.trimmed().compare(u"S"_s, Qt::CaseInsensitive) == 0;
    return s;
}

QString transferredText(qint64 bytes)
{
    // Whole kilobytes, rounded down: 4095 bytes give 3.
    return msg::transferred + QString::number(bytes / 1024) + msg::kilobytes;
}

namespace {

// Every pointer borrows from upload()'s stack and is valid only during curl_easy_perform.
struct Transfer {
    QFile* file = nullptr;
    Listener* listener = nullptr;
    const std::atomic_bool* abort = nullptr;
    const QString* password = nullptr;
    qint64 sent = 0;
    bool loggedIn = false;
    bool begun = false;
};

size_t readChunk(char* buffer, size_t size, size_t items, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->abort->load())
        return CURL_READFUNC_ABORT;
    if (!t->begun) {
        t->begun = true;
        // begin is reported once, at libcurl's first request for data.
        t->listener->begin(t->file->size());
    }
    // Small pieces give a progress that moves on small files too.
    const qint64 wanted = qint64(std::min<size_t>(size * items, 4096));
    const qint64 n = t->file->read(buffer, wanted);
    if (n < 0)
        return CURL_READFUNC_ABORT;
    if (n > 0) {
        t->sent += n;
        t->listener->transferred(t->sent);
    }
    return size_t(n);
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes libcurl abort, so abort also ends waits in which no data is
    // requested.
    return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
}

// Replies and libcurl's own information; the commands sent (USER, PASS …)
// never reach the person.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN)
        return 0;
    const QString text = QString::fromUtf8(data, qsizetype(size));
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Any line holding the password is dropped; with no password set, no line is dropped for
        // this reason.
        if (!t->password->isEmpty() && line.contains(*t->password))
            continue;
        // 230 is FTP's logged-in reply; upload() uses it to tell a refused login from a failed
        // transfer.
        if (type == CURLINFO_HEADER_IN && line.startsWith(u"230"_s))
            t->loggedIn = true;
        t->listener->status(msg::otherInformation + line);
    }
    return 0;
}

void globalInit()
{
    static std::once_flag once;
    // call_once runs libcurl's global setup a single time even when uploads start on several
    // threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

Result upload(const Settings& settings, const QString& path, Listener& listener, const std::atomic_bool& abort)
{
    globalInit();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Outcome::Failed, msg::uploadFailed + file.errorString()};

    Transfer t;
    t.file = &file;
    t.listener = &listener;
    t.abort = &abort;
    t.password = &settings.password;

    CURL* curl = curl_easy_init();
    if (!curl)
        return {Outcome::NotConnected, msg::notConnected + QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT))};

    // Only the file name goes into the URL, percent-encoded, with the host in ACE form.
    const QByteArray url = "ftp://" + QUrl::toAce(settings.host) + ':' + QByteArray::number(settings.port) + '/'
                           + QUrl::toPercentEncoding(QFileInfo(path).fileName());
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &t);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // "*" turns proxies off for every host, including any named in the environment.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // With TLS required, a server without it fails the transfer instead of receiving the file in
    // clear.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, settings.tls ? long(CURLUSESSL_ALL) : long(CURLUSESSL_NONE));
    // Progress must be on for onProgress to be called, and VERBOSE for onDebug to get any text.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &t);
    // Passive mode is libcurl's default (no CURLOPT_FTPPORT).

    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc == CURLE_OK) {
        listener.ended();
        return {Outcome::Sent, {}};
    }
    const QString why = QString::fromUtf8(curl_easy_strerror(rc));
    // Without a 230 reply the login never succeeded, as with a wrong password or an unreachable
    // host.
    if (!t.loggedIn)
        return {Outcome::NotConnected, msg::notConnected + why};
    return {Outcome::Failed, msg::uploadFailed + why};
}

} // namespace ftp
