// Level lists and key scripts as the level tools read them.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/gdplay/levels.h"

int readListFile(const std::string& listPath, std::vector<ListEntry>& out, std::vector<std::string>& errors) {
    std::ifstream in(listPath);
    if (!in) return 1;
    std::string line;
    int n = 0;
    bool ended = false;
    while (std::getline(in, line)) {
        n++;
        std::istringstream ls(line);
        std::string first;
        if (!(ls >> first)) {
            errors.push_back(listPath + ":" + std::to_string(n) + ": blank line");
            continue;
        }
        if (first == "END") {
            ended = true;
            break;
        }
        ListEntry e;
        char* endp = nullptr;
        e.check = std::strtol(first.c_str(), &endp, 10);
        if (*endp || !(ls >> e.path)) {
            errors.push_back(listPath + ":" + std::to_string(n) + ": not \"check path\"");
            continue;
        }
        if (e.check != 0)
            errors.push_back(listPath + ":" + std::to_string(n) + ": check value must be 0 when shipped");
        out.push_back(e);
    }
    if (!ended) errors.push_back(listPath + ": no END line");
    if (out.size() > 200) errors.push_back(listPath + ": more than 200 entries");
    return 0;
}

std::string listRoot(const std::string& listPath) {
    // <root>/data/levels_x.txt -> <root>
    std::string p = listPath;
    // "data/levels_x.txt" gives dir "data" and root "."; a bare "levels_x.txt" gives dir "." and
    // root "./..".
    size_t s = p.find_last_of('/');
    std::string dir = s == std::string::npos ? "." : p.substr(0, s);
    size_t s2 = dir.find_last_of('/');
    if (s2 == std::string::npos) return dir == "data" ? "." : dir + "/..";
    return dir.substr(0, s2);
}
