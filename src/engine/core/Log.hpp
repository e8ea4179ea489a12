// The engine log: information, warnings and errors to stderr with a level prefix, and to any
// in-memory captures that tests install.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace Engine {

class Object;

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
    std::string contextName;  // name of the context object, empty when none
    uint64_t contextId = 0;   // instance id of the context object, 0 when none
};

namespace Log {
void Write(LogLevel level, std::string_view message, const Object* context = nullptr);
inline void Info(std::string_view message, const Object* context = nullptr) {
    Write(LogLevel::Info, message, context);
}
inline void Warning(std::string_view message, const Object* context = nullptr) {
    Write(LogLevel::Warning, message, context);
}
inline void Error(std::string_view message, const Object* context = nullptr) {
    Write(LogLevel::Error, message, context);
}
// Formatted lines: short ones are formatted on the stack, so that a line logged without a capture
// allocates nothing.
template <typename... Args>
void WriteF(LogLevel level, const Object* context, fmt::format_string<Args...> f, Args&&... args) {
    fmt::memory_buffer line;
    fmt::format_to(std::back_inserter(line), f, std::forward<Args>(args)...);
    Write(level, std::string_view(line.data(), line.size()), context);
}
template <typename... Args>
void InfoF(fmt::format_string<Args...> f, Args&&... args) {
    WriteF(LogLevel::Info, nullptr, f, std::forward<Args>(args)...);
}
template <typename... Args>
void InfoF(const Object* context, fmt::format_string<Args...> f, Args&&... args) {
    WriteF(LogLevel::Info, context, f, std::forward<Args>(args)...);
}
template <typename... Args>
void WarningF(fmt::format_string<Args...> f, Args&&... args) {
    WriteF(LogLevel::Warning, nullptr, f, std::forward<Args>(args)...);
}
template <typename... Args>
void ErrorF(fmt::format_string<Args...> f, Args&&... args) {
    WriteF(LogLevel::Error, nullptr, f, std::forward<Args>(args)...);
}
// Whether lines go to stderr (on by default; a capture may turn it off for quiet tests).
void SetEcho(bool echo);
bool GetEcho();
}  // namespace Log

// Collects every log line written while it exists. Captures nest; each sees every line.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    // Lines of a level (any level when none given) whose message contains the text.
    size_t Count(std::string_view text, LogLevel level) const;
    size_t CountLevel(LogLevel level) const;
    bool Contains(std::string_view text) const;
    bool Contains(std::string_view text, LogLevel level) const { return Count(text, level) > 0; }
    void Clear() { entries_.clear(); }
    // Off: lines are still caught (kept from stderr) but not kept, so that writing one allocates
    // nothing; for code that counts allocations under a capture.
    void SetKeeping(bool keep) { keeping_ = keep; }

private:
    friend void Log::Write(LogLevel, std::string_view, const Object*);
    std::vector<LogEntry> entries_;
    bool previousEcho_;
    bool keeping_ = true;
};

}  // namespace Engine
