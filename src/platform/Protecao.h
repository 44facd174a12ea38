#pragma once

#include <QString>

// Passwords at rest.
//
// The access password is kept only as a salted one-way hash (Argon2id, in the self-describing form
// "$argon2id$v=19$m=...,t=...,p=...$salt$hash"). The FTP password has to be sent to the server, so it
// is kept encrypted with a key that belongs to the user's account: a random 32-byte key in the user's
// private configuration folder, readable by the user alone. Values written before these protections
// existed are still in the clear; they are recognised by the missing prefix, accepted as they are and
// replaced by their protected form the next time the parameters record is written.
//
// None of these functions logs or prints a password. Every failure raises AppError.
namespace protecao
{

// A salted Argon2id hash of `password` (interactive limits).
QString hashAccessPassword(const QString &password);

// Whether `typed` is the access password that `stored` holds. An empty `stored` means no password,
// which every typed text passes; a stored value without the hash prefix is an old clear value and is
// compared exactly with the typed text.
bool verifyAccessPassword(const QString &typed, const QString &stored);

// Whether `stored` is already a hash made by hashAccessPassword.
bool isHashedAccessPassword(const QString &stored);

// `secret` encrypted with the user's key, as "enc1:" + base64(nonce + ciphertext). An empty secret
// stays empty: there is nothing to protect and an empty field must keep meaning "none".
QString protectSecret(const QString &secret);

// The clear text of a value made by protectSecret; a value without the prefix is an old clear value
// and is returned as it is. A value that does not decrypt with this user's key raises AppError.
QString unprotectSecret(const QString &stored);

// Whether `stored` is in the form protectSecret makes.
bool isProtected(const QString &stored);

// The folder of the user's key. TARUMO_KEY_DIR, when set, names another folder (tests use it);
// otherwise it is "tarumo" inside the user's configuration folder.
QString keyDirectory();

} // namespace protecao
