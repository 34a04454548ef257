#pragma once
// What the process writes on its standard output and standard error while an
// object of this class lives (until finish()): both go to temporary files
// instead of the terminal, and finish() gives their text back. For a run in
// the test's own process; modules print with printf, zorvel's messages go to
// stderr.
#include <string>

namespace zv::test {

class CapturedOutput {
public:
    struct Text {
        std::string out;
        std::string err;
    };

    CapturedOutput();
    ~CapturedOutput();
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Puts both streams back and returns what was written meanwhile. Only
    // the first call captures; later ones give nothing.
    Text finish();

private:
    struct Stream {
        int descriptor = -1;  // 1 or 2
        int saved = -1;       // the stream's own file, while captured
        int file = -1;        // the temporary file taking it
    };

    static Stream capture(int descriptor);
    static std::string restore(Stream& stream);

    Stream m_out;
    Stream m_err;
    bool m_finished = false;
};

}  // namespace zv::test
