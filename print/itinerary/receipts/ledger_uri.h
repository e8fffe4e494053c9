#pragma once
// Where the agency's shared receipt ledger lives: the deployment value "ReceiptLedger",
// postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME[?sslmode=MODE].
#include <QString>

#include <optional>

namespace itin {

struct LedgerUri {
    QString user;
    QString password;
    QString host;
    int port = 5432;
    QString database;
    QString sslMode; // empty: the driver's default
    bool operator==(const LedgerUri&) const = default;
};

// The parts of text, decoded; nullopt with *error set (a message for the agent) when text is
// not such an address. An empty text is not an address: it means the local receipts.db.
std::optional<LedgerUri> ParseLedgerUri(const QString& text, QString* error);

} // namespace itin
