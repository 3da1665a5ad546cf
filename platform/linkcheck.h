// Which pages a link document may name before the game hands them to the
// desktop's opener: web addresses, or the game's own files under doc/.
#pragma once
#include <string>

// A link document's URL= value as the opener gets it: trailing line end and
// blanks dropped, backslashes made slashes.
std::string cleanLinkValue(const std::string& value);

// True for an http:// or https:// address, or a path inside doc/ with no "..".
bool linkTargetAllowed(const std::string& target);
