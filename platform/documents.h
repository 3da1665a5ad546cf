// Opening a document or a web address with the desktop's own program.
#pragma once

// Starts xdg-open with `target` (backslashes become slashes) as its one
// argument, without a shell, and does not wait for it. 0 when it started;
// 1 when it could not be started (a message says so; the game goes on).
int openDocument(const char* target);
// Collects the openers that have ended, without waiting for the others.
// Returns how many of them failed (each with a message).
int reapDocuments();
// Openers started and not yet collected.
int documentsRunning();
