#include "core/language.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/gamestate.h"
#include "pack/vfile.h"

const Language LANGUAGES[] = {
    {"en", "ENGLISH"},
    {"de", "DEUTSCH"},
    {"fr",
     "FRAN\xC7"
     "AIS"},
    {"es", "ESPA\xD1OL"},
};
const int LANGUAGE_COUNT = sizeof LANGUAGES / sizeof LANGUAGES[0];

namespace {

// English text -> translation; kept for the whole run so the pointers tr()
// hands out never dangle when the player changes language.
using Catalog = std::map<std::string, std::string>;
std::map<std::string, std::unique_ptr<Catalog>> catalogs;

// The printf conversions of a text in order ("%d%ld%02ld"): a translation
// must have the very same, or the game would hand its arguments to the
// wrong ones.
std::string conversions(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '%') continue;
        size_t j = i + 1;
        while (j < text.size() && std::strchr("0123456789.-+ #lh", text[j])) j++;
        if (j < text.size()) out += text.substr(i, j - i + 1);
        i = j;
    }
    return out;
}

// Pairs of lines: the English text, then "= " and its translation. Blank
// lines and "#" comments between pairs. A line may end in "\n" for a line
// break of the text itself.
std::unique_ptr<Catalog> readCatalog(const char* code) {
    auto c = std::make_unique<Catalog>();
    char path[64];
    catalogPath(code, path, sizeof path);
    PackedFile f = pfOpen(path, "r");
    if (!f) {
        printf("No texts for language %s: English is shown\n", code);
        return c;
    }
    std::string english;
    std::vector<char> line(1024);
    while (pfGets(line.data(), static_cast<int>(line.size()), f)) {
        std::string s = line.data();
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        if (s.empty() || s[0] == '#') continue;
        if (s.compare(0, 2, "= ") == 0) {
            if (english.empty()) continue;
            std::string text = s.substr(2);
            std::vector<char> buf(text.begin(), text.end());
            buf.push_back(0);
            utf8ToLatin1(buf.data());
            if (conversions(english) == conversions(buf.data())) (*c)[english] = buf.data();
            else printf("%s: the translation of \"%s\" does not keep its %% fields\n", path, english.c_str());
            english.clear();
        } else {
            std::vector<char> buf(s.begin(), s.end());
            buf.push_back(0);
            utf8ToLatin1(buf.data());
            english = buf.data();
        }
    }
    pfClose(f);
    return c;
}

}  // namespace

const char* tr(const char* english) {
    if (!english || std::strcmp(options.language, "en") == 0) return english;
    auto it = catalogs.find(options.language);
    if (it == catalogs.end()) it = catalogs.emplace(options.language, readCatalog(options.language)).first;
    auto text = it->second->find(english);
    return text == it->second->end() ? english : text->second.c_str();
}

const char* languageName(const char* code) {
    for (int i = 0; i < LANGUAGE_COUNT; i++)
        if (std::strcmp(LANGUAGES[i].code, code) == 0) return LANGUAGES[i].name;
    return LANGUAGES[0].name;
}

void nextLanguage(char* code, size_t size) {
    int i = 0;
    while (i < LANGUAGE_COUNT && std::strcmp(LANGUAGES[i].code, code) != 0) i++;
    const Language& next = LANGUAGES[i < LANGUAGE_COUNT ? (i + 1) % LANGUAGE_COUNT : 0];
    std::snprintf(code, size, "%s", next.code);
}

const char* shippedLanguage(const char* codeOrLocale) {
    if (codeOrLocale)
        for (int i = 0; i < LANGUAGE_COUNT; i++) {
            const size_t n = std::strlen(LANGUAGES[i].code);
            if (std::strncmp(codeOrLocale, LANGUAGES[i].code, n) != 0) continue;
            const char after = codeOrLocale[n];  // the prefix matched: inside the string
            if (after == 0 || after == '_' || after == '.' || after == '@') return LANGUAGES[i].code;
        }
    return LANGUAGES[0].code;
}

void catalogPath(const char* code, char* out, size_t size) {
    std::snprintf(out, size, "data/lang/%s.txt", code);
}

void utf8ToLatin1(char* text) {
    unsigned char* in = reinterpret_cast<unsigned char*>(text);
    unsigned char* out = in;
    while (*in) {
        const unsigned c = *in;
        if (c < 0x80) {
            *out++ = *in++;
            continue;
        }
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        unsigned cp = c & (0x3F >> extra);
        in++;
        bool ok = extra > 0;
        for (int i = 0; i < extra; i++) {
            if ((*in & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*in++ & 0x3F);
        }
        *out++ = static_cast<unsigned char>(ok && cp <= 0xFF ? cp : '?');
    }
    *out = 0;
}

void localPath(const char* englishPath, char* out, size_t size) {
    std::snprintf(out, size, "%s", englishPath);
    if (std::strcmp(options.language, "en") == 0) return;
    const char* slash = std::strrchr(englishPath, '/');
    if (!slash) return;
    char candidate[256];
    std::snprintf(candidate, sizeof candidate, "%.*s/%s%s", static_cast<int>(slash - englishPath),
                  englishPath, options.language, slash);
    if (PackedFile f = pfOpen(candidate, "r")) {
        pfClose(f);
        std::snprintf(out, size, "%s", candidate);
    }
}

void forgetCatalogs() { catalogs.clear(); }

std::vector<std::pair<std::string, std::string>> catalogEntries(const char* code) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::unique_ptr<Catalog> c = readCatalog(code);
    for (const auto& e : *c) out.push_back(e);
    return out;
}
