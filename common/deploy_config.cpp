#include "common/deploy_config.h"

#include <QDir>
#include "common/fso.h"

#include <QFileInfo>
#include <QSettings>

namespace common {

namespace {

struct DefaultValue {
    const char* key;
    const char* value;
};

// Build defaults. Keep this table and the README's list in step.
const DefaultValue kDefaults[] = {
    {"ProductTitle", "岚舟票务管理系统"},
    {"ProductVersion", "V" WS_VERSION},
    {"SupportContact", "800000001"},
    {"HttpTimeoutMs", "30000"},
    {"VendorServiceUrl", "http://127.0.0.1:8801/service.asp"},
    // Ten permutations of the cipher alphabet, shared with the vendor service.
    {"CipherKeyTable",
     "72NZvRXKm5oxb1D4sjfWAuFYV39tHGPUBcliME0In6QgeLazhySqTCwpO8Jrkd;"
     "Lxh8izJ0svwQyZXMAFSagcBU2dt71RN53fHbK4lG9OIkuop6eCrDjmqVPTnEWY;"
     "TrdiNMw3FUGRxILzEKank6jS47umC2lqOHAJ1hVvDceYtbpPs8ZB9Xo5gWfy0Q;"
     "36kJplNdDR2YIsiFGOLBtjcAqmVgMX1ChvuTQoZbW8fay9EzSwHKe0r75nP4Ux;"
     "a7clEq3Y29NkSgCjvRx4V1DsfPUznJFuiXBOIGo0MAZ65LebHwW8TrdhtKQpmy;"
     "POuLkAfEa3CHJglG04tXyDviSWbIM8FqhsTVRZUm29zxwdpr5QY76jcB1NKneo;"
     "A2aW3ICJ5eKZwhxymjsdM9cYqbfgpUzPEnV4HtouiS16rRG8lBLkvOT7NXDQF0;"
     "7juphNvl8oUCgMbLT1edi65GaR3KZDmcfBXywErF2tPzHOWSQJ04VYIAsxqnk9;"
     "QHI5PCARx83s2nFJDf09lwGrhMYgN6zT7SWcd4pqOvKouZbVeXUkLtBjmiay1E;"
     "VB8QwXKqx2nyoiLf4pjYkT7MIe0h9rvaRHDPESGcsmdJlUCzZt5b6u1N3AFgOW"},
    {"ManagementSiteUrl", "http://127.0.0.1:8802/"},
    {"ContactUrl", "http://127.0.0.1:8802/contact.html"},
    {"FontDownloadUrl", "http://127.0.0.1:8802/fonts.html"},
    {"SmsGatewayHost", "127.0.0.1:8803"},
    {"UpdateServiceHost", "127.0.0.1:8804"},
    {"DownloadSliceLimitMs", "12000000"},
    {"UpdatePublicKey", ""},
    {"VerificationSiteUrl", "http://127.0.0.1:8805/"},
    {"PlatformSite1Url", "http://127.0.0.1:8806/"},
    {"PlatformSite2Url", "http://127.0.0.1:8807/"},
    {"PlatformBlankUrl", "about:blank"},
    // Empty: the local receipts.db; else postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME.
    {"ReceiptLedger", ""},
    // Empty: the machine's workstation identifier names this counter.
    {"Workstation", ""},
};

} // namespace

DeployConfig::DeployConfig() {
    for (const auto& d : kDefaults)
        values_.insert(QString::fromUtf8(d.key), QString::fromUtf8(d.value));
}

DeployConfig DeployConfig::load(const QString& folder) {
    DeployConfig cfg;
    const QString path = QDir(folder).filePath(QStringLiteral("deploy.ini"));
    if (!QFileInfo::exists(path)) return cfg;
    // Through the capped reader first: an oversized file, a pipe or a device is refused
    // (named on the warning log) and the build defaults stay.
    QByteArray bytes;
    const ReadStatus status = ReadAtMost(path, kMaxSettingsBytes, bytes);
    if (status != ReadStatus::Ok) {
        qWarning("print: %s", qUtf8Printable(ReadFailure(status, path, kMaxSettingsBytes)));
        return cfg;
    }
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("deploy"));
    for (const QString& key : ini.childKeys())
        cfg.values_.insert(key, ini.value(key).toString());
    ini.endGroup();
    return cfg;
}

QString DeployConfig::value(const QString& key) const {
    return values_.value(key);
}

void DeployConfig::set(const QString& key, const QString& value) {
    values_.insert(key, value);
}

QStringList DeployConfig::keys() {
    QStringList out;
    for (const auto& d : kDefaults)
        out << QString::fromUtf8(d.key);
    return out;
}

int DeployConfig::httpTimeoutMs() const {
    bool ok = false;
    const int ms = value(QStringLiteral("HttpTimeoutMs")).toInt(&ok);
    return ok && ms > 0 ? ms : 30000;
}

QString BuildVersion() {
    return QStringLiteral(WS_VERSION);
}

} // namespace common
