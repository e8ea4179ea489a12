/*
 * Sends each log line to stderr and to the live captures, which register themselves in a shared
 * list for as long as they exist. Write reads that list and the echo flag, and returns early when
 * neither wants the line. A capture also sets the echo flag on construction and puts the earlier
 * value back on destruction. Nothing here takes a lock.
 */
#include "engine/core/Log.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/Object.hpp"

namespace Engine {

namespace {
bool gEcho = true;
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enum.
    return "info";
}

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    // Without a capture that keeps lines, nothing is kept: a line costs its printing only.
    const bool captured =
        std::any_of(Captures().begin(), Captures().end(), [](const LogCapture* c) { return c->keeping_; });
    if (!gEcho && !captured) return;
    std::string contextName;
    if (context != nullptr) contextName = context->GetName();
    if (gEcho) {
        if (contextName.empty()) {
            fmt::print(stderr, "[{}] {}\n", LogLevelName(level), message);
        } else {
            fmt::print(stderr, "[{}] {} ({})\n", LogLevelName(level), message, contextName);
        }
    }
    if (!captured) return;
    // Built once, then copied into each keeping capture. The name is copied too, so an entry stays
    // readable after its context object is gone.
    const LogEntry entry{level, std::string(message), std::move(contextName),
                         context != nullptr ? context->GetInstanceID() : 0};
    for (LogCapture* capture : Captures()) {
        if (capture->keeping_) capture->entries_.push_back(entry);
    }
}

void Log::SetEcho(bool echo) {
    gEcho = echo;
}
bool Log::GetEcho() {
    return gEcho;
}

LogCapture::LogCapture(bool echo) : previousEcho_(Log::GetEcho()) {
    Log::SetEcho(echo);
    // The list holds a bare pointer to this object, which is why captures cannot be copied and the
    // destructor must take it out.
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    auto& captures = Captures();
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
    // Nested captures must end in reverse order: with echo on, an outer quiet capture saves true
    // and an inner one saves false, so unwinding restores false, then true.
    Log::SetEcho(previousEcho_);
}

size_t LogCapture::Count(std::string_view text, LogLevel level) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        // An empty text matches every message of the level.
        return e.level == level && e.message.find(text) != std::string::npos;
    }));
}

size_t LogCapture::CountLevel(LogLevel level) const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

}  // namespace Engine
