/*
 * Parses the line-based script text into a Script, and formats clock starts, controller holds and
 * keyboard events back into lines of the same format. Parser cuts the text at newlines, splits
 * each line into bare words and quoted texts, and sends the first word to one parse method per
 * command. Each method checks its arguments and appends a Command tagged with its line number. The
 * first problem stops parsing and becomes the error, prefixed with the script's name and line. The
 * format functions share the button table and quoting rules with the parser, so recorded lines can
 * be read back by it.
 */
#include "kernel/zorvel/Script.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "kernel/zorvel/Utf8.h"
#include "platform/Rtc.h"
#include "platform/console/ctrl.h"

namespace zv {

namespace {

// Longest single hold, about 19 days of frames: a bound that catches typos.
constexpr uint64_t kMostFramesPerLine = 100000000;

// Pairs a script word with its controller bit; buttonBit searches kButtons when parsing, and
// formatHold walks it in order when writing.
struct ButtonName {
    const char* name;
    uint32_t bit;
};

// In the order they are written back.
constexpr ButtonName kButtons[] = {
    {"cross", kCtrlCross},       {"circle", kCtrlCircle},     {"square", kCtrlSquare},   {"triangle", kCtrlTriangle},
    {"up", kCtrlUp},             {"down", kCtrlDown},         {"left", kCtrlLeft},       {"right", kCtrlRight},
    {"ltrigger", kCtrlLeftTrigger}, {"rtrigger", kCtrlRightTrigger}, {"start", kCtrlStart}, {"select", kCtrlSelect},
    {"home", kCtrlHome},
};

// A word of a line. A quoted token was written in double quotes and is never taken as a command,
// button, number or stick keyword, even when its text matches one.
struct Token {
    std::string text;
    bool quoted = false;
};

// A carriage return counts as blank, so a file with CRLF endings parses like one with plain
// newlines.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// UTF-16 text as a quoted token of the script. A lone surrogate, which the
// format cannot carry, becomes U+FFFD.
std::string quote(std::u16string_view text) {
    std::string out = "\"";
    for (char32_t character : charactersOfUtf16(text)) {
        // Writes exactly the four escapes tokenize accepts (backslash before a quote or a
        // backslash, \n, \t); the comma operator appends both characters in one statement.
        if (character == '"' || character == '\\') out += '\\', out += char(character);
        else if (character == '\n') out += "\\n";
        else if (character == '\t') out += "\\t";
        else appendUtf8(out, character);
    }
    return out + "\"";
}

}  // namespace

// Reads the script line by line; every problem names its line.
class Script::Parser {
public:
    Parser(std::string_view name) : m_name(name) {}

    Result<Script> parse(std::string_view text) {
        size_t start = 0;
        for (int line = 1; start <= text.size(); ++line) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            m_line = line;
            // The first failing line ends the parse; fail has already set m_error.
            if (!parseLine(text.substr(start, end - start))) return Error{m_error};
            start = end + 1;
        }
        return std::move(m_script);
    }

private:
    // Always returns false, so callers can write return fail(...); the message uses the current
    // m_line.
    bool fail(const std::string& problem) {
        m_error = m_name + ":" + std::to_string(m_line) + ": " + problem;
        return false;
    }

    bool tokenize(std::string_view line, std::vector<Token>& tokens) {
        for (size_t i = 0; i < line.size();) {
            if (isBlank(line[i])) {
                ++i;
            } else if (line[i] == '#') {
                break;
            } else if (line[i] == '"') {
                Token token{{}, true};
                for (++i;; ++i) {
                    // Lines were cut at newlines, so a text cannot go on to the next line.
                    // Reaching the line's end inside quotes, or a backslash as its last character,
                    // leaves the text unclosed.
                    if (i >= line.size()) return fail("the text has no closing \"");
                    if (line[i] == '"') break;
                    if (line[i] != '\\') {
                        token.text += line[i];
                        continue;
                    }
                    if (++i >= line.size()) return fail("the text has no closing \"");
                    char escaped = line[i];
                    if (escaped == 'n') token.text += '\n';
                    else if (escaped == 't') token.text += '\t';
                    else if (escaped == '"' || escaped == '\\') token.text += escaped;
                    else return fail(std::string("unknown escape \\") + escaped + " in text");
                }
                ++i;
                tokens.push_back(std::move(token));
            } else {
                // A bare word ends at a blank, a # or a double quote, so cross"x" gives the bare
                // word cross and then the text x.
                size_t end = i;
                while (end < line.size() && !isBlank(line[end]) && line[end] != '#' && line[end] != '"') ++end;
                tokens.push_back({std::string(line.substr(i, end - i)), false});
                i = end;
            }
        }
        return true;
    }

    bool parseLine(std::string_view line) {
        std::vector<Token> tokens;
        if (!tokenize(line, tokens)) return false;
        // Blank and comment-only lines return before the quit check, so they are allowed even
        // after quit.
        if (tokens.empty()) return true;
        if (m_quitSeen) return fail("nothing may follow quit");
        const std::string& command = tokens[0].text;
        if (tokens[0].quoted) return fail("a line must start with a command, not a text");
        if (command == "hold") return parseHold(tokens, true);
        if (command == "wait") return parseHold(tokens, false);
        if (command == "keyboard") return parseKeyboard(tokens);
        if (command == "screenshot") return parseScreenshot(tokens);
        if (command == "clock") return parseClock(tokens);
        if (command == "quit") return parseQuit(tokens);
        return fail("unknown command \"" + command + "\" (hold, wait, keyboard, screenshot, clock, quit)");
    }

    bool parseNumber(const Token& token, uint64_t lowest, uint64_t highest, const char* what, uint64_t& out) {
        const char* first = token.text.data();
        const char* last = first + token.text.size();
        auto [end, error] = std::from_chars(first, last, out);
        // from_chars takes no sign or leading blank, and end != last rejects trailing characters.
        // So "+5", "5x", a quoted number and any value outside lowest to highest all fail.
        if (token.quoted || error != std::errc() || end != last || out < lowest || out > highest)
            return fail("bad " + std::string(what) + " \"" + token.text + "\" (" + std::to_string(lowest) + " to " +
                        std::to_string(highest) + ")");
        return true;
    }

    bool parseHold(const std::vector<Token>& tokens, bool withInput) {
        const char* command = withInput ? "hold" : "wait";
        if (tokens.size() < 2) return fail(std::string(command) + " needs a number of frames");
        Hold hold;
        // Frames must be at least 1, so every Hold moves the timeline forward.
        if (!parseNumber(tokens[1], 1, kMostFramesPerLine, "number of frames", hold.frames)) return false;
        if (!withInput && tokens.size() > 2) return fail("wait takes only a number of frames");
        // Buttons and stick may come in any order after the count. A button named twice sets the
        // same bit again, and a second stick replaces the first.
        for (size_t i = 2; i < tokens.size(); ++i) {
            if (tokens[i].text == "stick" && !tokens[i].quoted) {
                uint64_t x = 0, y = 0;
                // Two tokens must follow stick.
                if (i + 2 >= tokens.size()) return fail("stick needs two values from 0 to 255");
                if (!parseNumber(tokens[i + 1], 0, 255, "stick value", x) ||
                    !parseNumber(tokens[i + 2], 0, 255, "stick value", y))
                    return false;
                hold.state.stickX = uint8_t(x);
                hold.state.stickY = uint8_t(y);
                i += 2;
                continue;
            }
            uint32_t bit = buttonBit(tokens[i]);
            if (!bit) return fail("unknown button \"" + tokens[i].text + "\"");
            hold.state.buttons |= bit;
        }
        // Screenshot and clock check this running total to tell whether any frame has been counted
        // yet.
        m_script.m_frames += hold.frames;
        // The line number goes with the command so that playback can name it in messages.
        m_script.m_commands.push_back({m_line, hold});
        return true;
    }

    // Returns 0 for no match, which works only while no button's bit is 0.
    static uint32_t buttonBit(const Token& token) {
        if (token.quoted) return 0;
        for (const ButtonName& button : kButtons)
            if (token.text == button.name) return button.bit;
        return 0;
    }

    // Appends to out rather than replacing it; a missing or bare token at index fails.
    bool parseText(const std::vector<Token>& tokens, size_t index, std::u16string& out) {
        if (index >= tokens.size() || !tokens[index].quoted) return fail("the text must be in double quotes");
        std::optional<std::u16string> text = utf16FromUtf8(tokens[index].text);
        if (!text) return fail("the text is not valid UTF-8");
        out += *text;
        return true;
    }

    bool parseKeyboard(const std::vector<Token>& tokens) {
        // A missing verb becomes empty and falls through to the last error.
        const std::string verb = tokens.size() > 1 ? tokens[1].text : "";
        Keyboard keyboard;
        // Counts the tokens the verb uses; any token beyond them is rejected after the chain.
        size_t used = 2;
        if (verb == "accept" || verb == "text") {
            // accept takes an optional text: keyboard accept "abc" queues ReplaceText with abc,
            // then Accept.
            if (verb == "text" || tokens.size() > 2) {
                KeyboardEvent replace{KeyboardEvent::Kind::ReplaceText};
                if (!parseText(tokens, 2, replace.text)) return false;
                keyboard.events.push_back(std::move(replace));
                used = 3;
            }
            if (verb == "accept") keyboard.events.push_back({KeyboardEvent::Kind::Accept});
        } else if (verb == "cancel") {
            keyboard.events.push_back({KeyboardEvent::Kind::Cancel});
        } else if (verb == "type") {
            std::u16string text;
            if (!parseText(tokens, 2, text)) return false;
            // Makes one Character event per UTF-16 unit, so a character outside the basic plane
            // becomes two events.
            for (char16_t unit : text) keyboard.events.push_back({KeyboardEvent::Kind::Character, unit});
            used = 3;
        } else if (verb == "backspace") {
            uint64_t count = 1;
            if (tokens.size() > 2 && !parseNumber(tokens[2], 1, 1000, "number of backspaces", count)) return false;
            // keyboard backspace 3 queues three Backspace events; with no number it queues one.
            keyboard.events.assign(count, {KeyboardEvent::Kind::Backspace});
            used = tokens.size() > 2 ? 3 : 2;
        } else {
            return fail("keyboard needs accept, cancel, type, backspace or text");
        }
        if (tokens.size() > used) return fail("unexpected \"" + tokens[used].text + "\" after keyboard " + verb);
        m_script.m_commands.push_back({m_line, std::move(keyboard)});
        return true;
    }

    bool parseScreenshot(const std::vector<Token>& tokens) {
        if (tokens.size() != 2 || tokens[1].text.empty()) return fail("screenshot needs one file name");
        // Before any hold or wait line, no frame has been shown yet to capture.
        if (m_script.m_frames == 0) return fail("screenshot before the first frame: wait a frame first");
        m_script.m_commands.push_back({m_line, Screenshot{tokens[1].text}});
        return true;
    }

    bool parseClock(const std::vector<Token>& tokens) {
        std::string text;
        // The date and time come as separate tokens and are joined with one space for
        // parseRtcDateTime, which decides whether the form is right.
        for (size_t i = 1; i < tokens.size(); ++i) text += (i > 1 ? " " : "") + tokens[i].text;
        RtcDateTime start{};
        if (tokens.size() < 2 || tokens.size() > 3 || !parseRtcDateTime(text.c_str(), &start))
            return fail("clock needs a local date and time as YYYY-MM-DD HH:MM:SS");
        // The clock is stored apart from the commands, may be set only once, and only before the
        // first frame.
        if (m_script.m_clockStart) return fail("the clock is set twice");
        if (m_script.m_frames > 0) return fail("the clock can only be set before the first frame");
        m_script.m_clockStart = start;
        return true;
    }

    bool parseQuit(const std::vector<Token>& tokens) {
        if (tokens.size() > 1) return fail("quit takes nothing after it");
        // From here on, any line that is not blank fails in parseLine.
        m_quitSeen = true;
        m_script.m_commands.push_back({m_line, Quit{}});
        return true;
    }

    std::string m_name;
    int m_line = 0;
    std::string m_error;
    bool m_quitSeen = false;
    Script m_script;
};

// Each call uses a fresh Parser, so no line count or error carries over.
Result<Script> Script::parse(std::string_view text, std::string_view name) { return Parser(name).parse(text); }

Result<Script> Script::load(const std::filesystem::path& file) {
    // Binary mode keeps carriage returns, which tokenize then treats as blanks.
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return Error{"cannot read script " + file.string()};
    std::ostringstream text;
    text << stream.rdbuf();
    return parse(text.str(), file.string());
}

std::string Script::formatClock(const RtcDateTime& start) {
    char text[48];
    // Zero-padded fields give the date and time layout that parseClock reads as two tokens.
    std::snprintf(text, sizeof text, "clock %04u-%02u-%02u %02u:%02u:%02u", unsigned(start.year),
                  unsigned(start.month), unsigned(start.day), unsigned(start.hour), unsigned(start.minute),
                  unsigned(start.second));
    return text;
}

std::string Script::formatHold(const Hold& hold) {
    const ControllerState& state = hold.state;
    // A state equal to the default is written as wait, which parses back to the default state: 30
    // frames with nothing held gives "wait 30".
    if (state == ControllerState{}) return "wait " + std::to_string(hold.frames);
    std::string line = "hold " + std::to_string(hold.frames);
    // The stick is written only when it is off its rest position. Buttons follow in kButtons
    // order, so 30 frames with cross and up pressed gives "hold 30 cross up".
    if (state.stickX != kCtrlStickRest || state.stickY != kCtrlStickRest)
        line += " stick " + std::to_string(state.stickX) + " " + std::to_string(state.stickY);
    for (const ButtonName& button : kButtons)
        if (state.buttons & button.bit) line += std::string(" ") + button.name;
    return line;
}

std::vector<std::string> Script::formatKeyboard(const std::vector<KeyboardEvent>& events) {
    std::vector<std::string> lines;
    std::u16string typed;
    // Characters collect in typed and are written as one type line when another kind of event
    // arrives or the events end. For example, a, b, Backspace, Accept gives keyboard type "ab",
    // keyboard backspace, keyboard accept.
    auto flushTyped = [&] {
        if (!typed.empty()) lines.push_back("keyboard type " + quote(typed));
        typed.clear();
    };
    for (const KeyboardEvent& event : events) {
        if (event.kind == KeyboardEvent::Kind::Character) {
            typed += event.character;
            continue;
        }
        flushTyped();
        switch (event.kind) {
        // Each Backspace gets its own line; they are not merged into a count.
        case KeyboardEvent::Kind::Backspace: lines.push_back("keyboard backspace"); break;
        case KeyboardEvent::Kind::ReplaceText: lines.push_back("keyboard text " + quote(event.text)); break;
        case KeyboardEvent::Kind::Accept: lines.push_back("keyboard accept"); break;
        case KeyboardEvent::Kind::Cancel: lines.push_back("keyboard cancel"); break;
        // Character events are handled before the switch and never reach it.
        case KeyboardEvent::Kind::Character: break;
        }
    }
    flushTyped();
    return lines;
}

}  // namespace zv
