// The languages the game speaks. Every text the game itself shows goes
// through tr(): the English text is the key, and the catalog of the chosen
// language (data/lang/<code>.txt in the archive) gives its translation. A
// text the catalog lacks stays English. Catalogs are UTF-8 and held in
// Latin-1, the code page of the game's fonts.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct Language {
    const char* code;  // as game.cfg's LANGUAGE line holds it
    const char* name;  // in itself, Latin-1, upper case
};
extern const Language LANGUAGES[];
extern const int LANGUAGE_COUNT;

// The text in the language of options.language (its catalog is read the
// first time it is asked for). The pointer stays valid for the whole run.
const char* tr(const char* english);
// The name of a language code ("DEUTSCH"); English for a code not shipped.
const char* languageName(const char* code);
// The code after `code` in LANGUAGES, written into `code`.
void nextLanguage(char* code, size_t size);
// A code of LANGUAGES, or "en": for a LANGUAGE line or a desktop locale
// ("de_AT.UTF-8" -> "de").
const char* shippedLanguage(const char* codeOrLocale);
// The catalog path of a code: "data/lang/de.txt".
void catalogPath(const char* code, char* out, size_t size);
// UTF-8 to Latin-1 in place; characters beyond Latin-1 become '?'.
void utf8ToLatin1(char* text);
// The menu file of the language, when it has its own ("data/menu/de/
// option.mnu"), else `englishPath`. Written into out.
void localPath(const char* englishPath, char* out, size_t size);
// The translations of a catalog, English first (for checks of the texts).
std::vector<std::pair<std::string, std::string>> catalogEntries(const char* code);
// Forgets every catalog read (tests change the data under a running game).
void forgetCatalogs();
