// The answers a test double gives to the program's questions, by operation name: set in the
// object by an in-process test, or read by the engine double library from a file the test
// rewrites while the program runs. A name nobody set gets the operation's fallback.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>

class DoubleAnswers {
public:
    explicit DoubleAnswers(std::string prefix = "") : m_prefix(std::move(prefix)) {}

    // In-process answers, by operation name ("CanPlay") or value name ("SnapPositionType").
    std::map<std::string, LONG> values;
    // The library's source, asked with the prefixed name ("edit.CanPlay") before the values.
    std::function<bool(const std::string& key, LONG* value)> external;

    LONG Of(const std::string& name, LONG fallback) const
    {
        LONG value = 0;
        if (external && external(m_prefix + name, &value))
            return value;
        const auto at = values.find(name);
        return at == values.end() ? fallback : at->second;
    }
    const std::string& Prefix() const { return m_prefix; }

private:
    std::string m_prefix;
};
