// States kept by the solver, packed small: the XOR against the starting
// world, whose long runs of zeros (most of a level never changes) are
// squeezed, then compressed.
#pragma once
#include <string>
#include <vector>

using StateBytes = std::vector<unsigned char>;

std::string packState(const StateBytes& w, const StateBytes& base);
// False when `packed` is damaged (then `w` holds the starting world).
bool unpackState(const std::string& packed, const StateBytes& base, StateBytes& w);
