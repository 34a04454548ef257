#include "labels.h"

#include <cstring>

namespace {

constexpr char kBuiltInFailureLine[] = "Wrong user name or password";

// The line end of either form, and a lone CR, come off the end of `line`.
void dropLineEnd(char* line) {
    size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
}

// Reads one line into `line` (kLgLabelBytes bytes); empty at the end of the file.
void readLabelLine(FILE* file, char* line) {
    if (!std::fgets(line, kLgLabelBytes, file)) {
        line[0] = '\0';
        return;
    }
    bool wholeLine = std::strchr(line, '\n') != nullptr;
    if (!wholeLine)
        for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file)) {
        }
    dropLineEnd(line);
}

}  // namespace

void lgReadLabels(FILE* file, LgLabels* labels) {
    labels->userName[0] = '\0';
    labels->password[0] = '\0';
    labels->failure[0] = '\0';
    if (file) {
        readLabelLine(file, labels->userName);
        readLabelLine(file, labels->password);
        readLabelLine(file, labels->failure);
    }
    if (labels->failure[0] == '\0') std::memcpy(labels->failure, kBuiltInFailureLine, sizeof kBuiltInFailureLine);
}
