#pragma once
// The login screen's texts from the labels file usr/share/logon/config-<language>:
// the user-name field's label and the password field's, each drawn above its
// field and shown as the on-screen keyboard's prompt while that field is
// edited, and, on an optional third line, the line shown under the fields
// after a refused login.
#include <cstdio>

// Each label is one line of the labels file, at most 62 characters once its
// line end is gone (the reader's 64-byte buffer also holds the line end).
constexpr int kLgLabelBytes = 64;

struct LgLabels {
    char userName[kLgLabelBytes];
    char password[kLgLabelBytes];
    char failure[kLgLabelBytes];
};

// Reads the first three lines of `file` into `labels`. Each loses its
// trailing line end, CR LF or LF alike; a line longer than the buffer keeps
// its first characters and the rest of it is skipped, so it never spills into
// the next label. A null `file`, or one with fewer lines, leaves a missing
// field label empty and a missing failure line in English ("Wrong user name
// or password"). Does not close `file`.
void lgReadLabels(FILE* file, LgLabels* labels);
