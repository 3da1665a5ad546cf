/*
 * Reads a text line and, when the buffer came back full without a newline, keeps reading into a
 * throwaway buffer until that line ends.
 */
#include "pack/lines.h"

#include <cstring>

char* pfReadLine(char* buf, int size, PackedFile f) {
    if (!pfGets(buf, size, f)) return nullptr;
    size_t len = std::strlen(buf);
    if (len > 0 && len + 1 == static_cast<size_t>(size) && buf[len - 1] != '\n') {
        char rest[80];
        while (pfGets(rest, sizeof rest, f)) {
            size_t n = std::strlen(rest);
            if (n > 0 && rest[n - 1] == '\n') break;
        }
    }
    return buf;
}
