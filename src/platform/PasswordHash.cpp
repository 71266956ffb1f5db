/*
 * Makes and checks stored passwords. New hashes are libsodium Argon2id strings at the interactive
 * limits; check() also takes Argon2 strings made elsewhere, "pbkdf2-sha256$iterations$salt$key"
 * strings verified through QPasswordDigestor, and compares anything else as plain text. Before any
 * costly verification the stored parameters are parsed and held against fixed ceilings, so a value
 * asking too much memory or work gives Refused instead of running. needsUpgrade and tooCostly use
 * the same parsing, so a value refused at a login is also never replaced.
 */
#include "PasswordHash.h"

#include "core/Failure.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <sodium.h>

#include <iterator>
#include <limits>
#include <optional>

namespace vorkast {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");

// New hashes: libsodium's interactive limits (2 passes over 64 MiB).
const unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
// In bytes; the stored Argon2 memory is in KiB, hence the divisions by 1024.
const size_t kMemoryBytes = crypto_pwhash_MEMLIMIT_INTERACTIVE;
// Refused above these: more memory than the moderate limit, or more work (memory times passes) than
// a moderate hash; a moderate hash takes about a second, an absurd one minutes.
constexpr qulonglong kMaxMemoryKiB = crypto_pwhash_MEMLIMIT_MODERATE / 1024;
// Work is counted in KiB times passes.
constexpr qulonglong kMaxWork = kMaxMemoryKiB * crypto_pwhash_OPSLIMIT_MODERATE;
constexpr qulonglong kMaxLanes = 64;

// Makes libsodium ready once per process; it chooses its fastest code and opens the random source.
void initSodium()
{
    // Initialised once per process; the result is kept, so a failed start throws on every later
    // call.
    static const int ready = sodium_init();
    if (ready < 0)
        throw Failure(QStringLiteral("Не удалось подготовить библиотеку libsodium."));
}

struct Pbkdf2 {
    qint64 iterations;
    QByteArray salt;
    QByteArray key;
};

struct Argon2 {
    bool id;  // argon2id, else argon2i
    qulonglong memoryKiB;
    qulonglong passes;
    qulonglong lanes;
    // False when any number failed to convert; argon2TooCostly then refuses the hash.
    bool readable;  // every number fits; a number that overflows is absurd too
};

std::optional<QByteArray> base64(const QString &text)
{
    // Invalid characters and an empty result both count as unreadable, so an empty salt or key
    // rejects the whole string.
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty())
        return std::nullopt;
    return result.decoded;
}

std::optional<Pbkdf2> parsePbkdf2(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return std::nullopt;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,30}$"));
    if (!digits.match(parts[1]).hasMatch())
        return std::nullopt;
    bool ok = false;
    qint64 iterations = parts[1].toLongLong(&ok);
    // Up to 30 digits pass the pattern; a value beyond qint64 becomes the maximum and is later
    // refused as too costly instead of falling through to the plain-text compare.
    if (!ok)
        iterations = std::numeric_limits<qint64>::max();  // too many digits: absurd, not plain text
    const auto salt = base64(parts[2]);
    const auto key = base64(parts[3]);
    if (iterations < 1 || !salt || !key || key->size() > 64)
        return std::nullopt;
    return Pbkdf2{iterations, *salt, *key};
}

std::optional<Argon2> parseArgon2(const QString &stored)
{
    // Only the field order m, t, p with unpadded base64 salt and hash is accepted; the version
    // digits are not compared.
    static const QRegularExpression form(QStringLiteral(
        "^\\$argon2(id|i)\\$v=[0-9]{1,10}\\$m=([0-9]{1,30}),t=([0-9]{1,30}),p=([0-9]{1,30})\\$[A-Za-z0-9+/]+\\$[A-Za-z0-9+/]+$"));
    const QRegularExpressionMatch m = form.match(stored);
    if (!m.hasMatch())
        return std::nullopt;
    bool memoryOk = false, passesOk = false, lanesOk = false;
    Argon2 a{m.captured(1) == QLatin1String("id"), m.captured(2).toULongLong(&memoryOk),
             m.captured(3).toULongLong(&passesOk), m.captured(4).toULongLong(&lanesOk), false};
    a.readable = memoryOk && passesOk && lanesOk;
    return a;
}

bool argon2TooCostly(const Argon2 &a)
{
    // Passes are bounded before the product is formed, and memory is already bounded, so memoryKiB
    // * passes cannot overflow.
    return !a.readable || a.memoryKiB > kMaxMemoryKiB || a.lanes > kMaxLanes || a.passes > kMaxWork
        || a.memoryKiB * a.passes > kMaxWork;
}

QByteArray derive(const QString &password, const QByteArray &salt, qint64 iterations, int length)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              static_cast<int>(iterations), static_cast<quint64>(length));
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // Differing sizes end at once; equal sizes are compared in constant time by sodium_memcmp.
    if (a.size() != b.size())
        return false;
    return sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

PasswordHash::Check matchIf(bool same)
{
    return same ? PasswordHash::Check::Match : PasswordHash::Check::Mismatch;
}

} // namespace

QString PasswordHash::make(const QString &password)
{
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // libsodium writes a zero-terminated string into out; a nonzero result means the hash was not
    // computed.
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), kOps, kMemoryBytes) != 0)
        throw Failure(QStringLiteral("Недостаточно памяти для хеширования пароля."));
    return QString::fromLatin1(out);
}

bool PasswordHash::isHash(const QString &stored)
{
    return parseArgon2(stored).has_value() || parsePbkdf2(stored).has_value();
}

PasswordHash::Check PasswordHash::check(const QString &password, const QString &stored)
{
    if (const auto argon2 = parseArgon2(stored)) {
        if (argon2TooCostly(*argon2))
            return Check::Refused;
        initSodium();
        const QByteArray utf8 = password.toUtf8();
        const QByteArray hash = stored.toLatin1();  // zero-terminated
        return matchIf(crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                                static_cast<unsigned long long>(utf8.size()))
                       == 0);
    }
    if (const auto pbkdf2 = parsePbkdf2(stored)) {
        if (pbkdf2->iterations > kMaxIterations)
            return Check::Refused;
        return matchIf(
            sameBytes(derive(password, pbkdf2->salt, pbkdf2->iterations, static_cast<int>(pbkdf2->key.size())),
                      pbkdf2->key));
    }
    // Neither hash form: the password is compared as plain text through sameBytes.
    return matchIf(sameBytes(password.toUtf8(), stored.toUtf8()));
}

bool PasswordHash::needsUpgrade(const QString &stored)
{
    if (tooCostly(stored))
        return false;  // never verified, so never replaced at a login
    const auto argon2 = parseArgon2(stored);
    if (!argon2)
        return true;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    // A nonzero result means the parameters differ from ours or the string is not valid for
    // libsodium.
    if (crypto_pwhash_str_needs_rehash(hash.constData(), kOps, kMemoryBytes) == 0)
        return false;
    // A stronger Argon2id hash than ours (a hand-made moderate one) is kept.
    return !argon2->id || argon2->memoryKiB < kMemoryBytes / 1024 || argon2->passes < kOps;
}

bool PasswordHash::tooCostly(const QString &stored)
{
    if (const auto argon2 = parseArgon2(stored))
        return argon2TooCostly(*argon2);
    const auto pbkdf2 = parsePbkdf2(stored);
    // An unparsable value is not too costly.
    return pbkdf2 && pbkdf2->iterations > kMaxIterations;
}

const QString &PasswordHash::dummy()
{
    // An Argon2id hash of 16 random bytes written as 32 hex digits, made on the first call and
    // kept for the whole process.
    static const QString hash = [] {
        quint32 words[4];
        QRandomGenerator::system()->generate(std::begin(words), std::end(words));
        return make(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex()));
    }();
    return hash;
}

} // namespace vorkast
