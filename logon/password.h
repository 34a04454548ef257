#pragma once
// The stored password: home/<user>/code.pass holds one line, the password's
// salted slow hash in libcrypt's form ("$y$..." from zorvel-passwd), never
// the password itself.
#include <cstdio>

// True when `password` hashes, with the salt and method of the hash on the
// first line of `file`, to exactly that hash; the two are compared in
// constant time. A null, empty, unreadable or malformed file (no hash, a
// line too long for one, a legacy method without a "$" prefix, or a setting
// libcrypt refuses) refuses every password; each of these but a null file is
// named on stderr as `fileName`. Nothing is kept of the password: the
// hashing state is wiped before it is freed. Does not close `file`.
bool lgPasswordMatchesFile(FILE* file, const char* password, const char* fileName);
