#include "pack/lines.h"

#include <cstring>

char* pfReadLine(char* buf, int size, PackedFile f, std::string* whole) {
    if (!pfGets(buf, size, f)) return nullptr;
    size_t len = std::strlen(buf);
    if (whole) *whole = buf;
    if (len > 0 && len + 1 == static_cast<size_t>(size) && buf[len - 1] != '\n') {
        char rest[80];
        while (pfGets(rest, sizeof rest, f)) {
            if (whole) *whole += rest;
            size_t n = std::strlen(rest);
            if (n > 0 && rest[n - 1] == '\n') break;
        }
    }
    return buf;
}
