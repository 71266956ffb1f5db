#pragma once

#include <QString>

namespace vorkast {

// Salted, slow password hashes kept as self-describing text. New hashes are Argon2id
// ("$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<key>", libsodium's interactive limits).
// Older rows still verify: "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>" and, for any
// text in neither form, a plain-text password.
class PasswordHash {
public:
    // What a check of a password against a stored text found.
    enum class Check {
        Match,
        Mismatch,
        Refused,  // a hash whose cost parameters are far beyond ours: not computed at all
    };

    static constexpr int kIterations = 100000;  // PBKDF2 rounds the program used to write
    // Stored hashes costing more than this are refused rather than computed.
    static constexpr qint64 kMaxIterations = 1000000;

    // A new Argon2id hash of `password` with a fresh random salt.
    static QString make(const QString &password);

    // True when `stored` is a hash in one of the forms above (refused ones included).
    static bool isHash(const QString &stored);

    // Checks `password` against `stored`: a hash is verified, plain text is compared exactly
    // (case-sensitive); a hash with absurd cost parameters is refused without computing it.
    static Check check(const QString &password, const QString &stored);
    static bool verify(const QString &password, const QString &stored) { return check(password, stored) == Check::Match; }

    // True when `stored` should be replaced by a new hash: plain text, PBKDF2, or an Argon2
    // hash weaker than new hashes are.
    static bool needsUpgrade(const QString &stored);

    // True when checking `stored` would cost far more than our own hashes do.
    static bool tooCostly(const QString &stored);

    // An Argon2id hash made once per run, checked instead of a missing login's row so that
    // an unknown login costs as much time as a wrong password.
    static const QString &dummy();
};

} // namespace vorkast
