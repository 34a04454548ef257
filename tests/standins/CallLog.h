#pragma once
// The calls a stand-in module records, one line each, for the harness to read
// (StandInControls.h says how a line reads).
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace standin {

class CallLog {
public:
    // Appends one line made like printf.
    __attribute__((format(printf, 2, 3))) void record(const char* format, ...) {
        char line[256];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(line, sizeof line, format, arguments);
        va_end(arguments);
        m_lines.emplace_back(line);
    }

    int count() const { return int(m_lines.size()); }
    // The line, or "" for an index out of range.
    const char* at(int index) const {
        return index >= 0 && index < count() ? m_lines[size_t(index)].c_str() : "";
    }

private:
    std::vector<std::string> m_lines;
};

}  // namespace standin
