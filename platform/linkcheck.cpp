/*
 * Tidies a link's value and tests it by prefix; the test is case-sensitive and knows only forward
 * slashes, so a value such as doc\a.htm passes only after cleaning.
 */
#include "platform/linkcheck.h"

std::string cleanLinkValue(const std::string& value) {
    std::string s = value;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

static bool startsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool linkTargetAllowed(const std::string& target) {
    if (startsWith(target, "http://") || startsWith(target, "https://")) return true;
    return startsWith(target, "doc/") && target.find("..") == std::string::npos;
}
