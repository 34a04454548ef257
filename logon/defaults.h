#pragma once
// The texts the two fields hold when the login screen appears, from the
// installation's setting usr/share/logon/defaults:
//
//   # Comments and blank lines are ignored.
//   user = bramo
//   password = bramo
//
// One `key = value` a line; the keys are "user" and "password", each at most
// once (a later line wins). The value is the rest of the line after "=",
// without the blanks around it, and may be empty (the field starts empty). A
// value longer than a field holds (31 characters), a line without "=", an
// unknown key or a line longer than 255 characters is named on stderr with
// the file and line and leaves that field's text as it was.
#include <cstdio>

// A field holds at most 31 characters and its terminating zero; so does the
// shell's copy of the user name.
constexpr int kLgFieldBytes = 32;

struct LgDefaults {
    char userName[kLgFieldBytes];
    char password[kLgFieldBytes];
};

// The texts without any setting: "bramo" for both.
LgDefaults lgBuiltInDefaults(void);

// Reads the setting from `file` (named `fileName` in messages) over `defaults`,
// which keeps a text the file does not set. Does not close `file`; a null
// `file` changes nothing.
void lgReadDefaults(FILE* file, const char* fileName, LgDefaults* defaults);
