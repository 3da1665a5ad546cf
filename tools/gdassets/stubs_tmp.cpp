/*
 * Supplies a writeManual that writes nothing and returns 0.
 */
#include "tools/gdassets/sheet.h"
int writeManual(const std::string&) { return 0; }
