// Temporary bodies so the tree links while the world is written.
#include "world/level.h"
#include "world/monsters.h"
#include "world/player.h"
#include "world/tick.h"

// resetObjects has an empty body here, so construction adds nothing to the members' own
// initialisers.
Level::Level() { resetObjects(); }
void Level::resetObjects() {}
// Callers get null for every request.
LevelObject* Level::allocObject() { return nullptr; }
void Level::destroyObject(LevelObject*) {}
// Any result but 0 counts as not read: beginPlay stores this 1, playOutcome then answers
// PLAY_NOT_READ, and runKeyScript plays no step.
int loadLevel(Level*, const char*) { return 1; }
int saveLevel(Level*, const char*) { return 1; }
void freeLevel(Level*) {}
int canSaveLevel(const Level*) { return 0; }
// Each character code is its own kind, so 'A' gives 65.
int kindForChar(unsigned char c) { return c; }
void Player::stepPlayer() {}
int Player::crushPlayerAt(int, int) { return 0; }
int isPlayerAt(int, int) { return 0; }
int crushPlayerAt(int, int) { return 0; }
void MonsterSet::addMonsterStart(int, int, int) {}
void MonsterSet::readMonsterSection(PackedFile, int) {}
int MonsterSet::writeMonsterSection(PackedFile) const { return 0; }
void MonsterSet::stepMonsters() {}
int MonsterSet::monsterAt(int, int) const { return 0; }
void MonsterSet::stepMonster(int) {}
void MonsterSet::crushCheck(int) {}
void MonsterSet::killMonster(int) {}
int monsterAt(int, int) { return 0; }
MonsterSet* currentMonsters() { return nullptr; }
int gameTick(Level*) { return 0; }
void simulationStep(Level*) {}
