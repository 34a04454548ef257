/*
 * Sends descriptors 1 and 2 into unlinked temporary files from construction until finish(), which
 * the destructor also calls. finish() flushes, puts each descriptor back from its saved duplicate
 * and reads the file's text.
 */
#include "harness/CapturedOutput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zv::test {

CapturedOutput::CapturedOutput() {
    // Flushing first keeps text buffered before the capture out of the files.
    std::fflush(nullptr);
    m_out = capture(STDOUT_FILENO);
    m_err = capture(STDERR_FILENO);
}

CapturedOutput::~CapturedOutput() { finish(); }

CapturedOutput::Stream CapturedOutput::capture(int descriptor) {
    Stream stream;
    stream.descriptor = descriptor;
    std::string name = (std::filesystem::temp_directory_path() / "zorvel-output-XXXXXX").string();
    stream.file = mkstemp(name.data());
    // When mkstemp fails the stream stays uncaptured, and restore gives empty text for it.
    if (stream.file < 0) return stream;
    unlink(name.c_str());  // the open descriptor keeps it until it is closed
    stream.saved = dup(descriptor);
    dup2(stream.file, descriptor);
    return stream;
}

std::string CapturedOutput::restore(Stream& stream) {
    if (stream.file < 0) return {};
    dup2(stream.saved, stream.descriptor);
    close(stream.saved);
    std::string text;
    char buffer[4096];
    // Writing left the shared offset at the end, so it is rewound before reading.
    lseek(stream.file, 0, SEEK_SET);
    for (ssize_t bytes; (bytes = read(stream.file, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(bytes));
    close(stream.file);
    stream = Stream();
    return text;
}

CapturedOutput::Text CapturedOutput::finish() {
    if (m_finished) return {};
    m_finished = true;
    std::fflush(nullptr);
    Text text;
    text.out = restore(m_out);
    text.err = restore(m_err);
    return text;
}

}  // namespace zv::test
