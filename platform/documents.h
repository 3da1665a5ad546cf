// Opening a document or a web address with the desktop's own program.
#pragma once

// Hands `target` (backslashes become slashes) to xdg-open as one argument,
// without a shell, and waits for it. 0 when it ran and succeeded; 1 when it
// is missing or failed (a message says so; the game goes on).
int openDocument(const char* target);
