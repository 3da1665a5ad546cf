// Rules that need exact steps or state: tick timing, grid operations,
// removal of moving objects, monsters' choices, the player's key order.
#include "core/clock.h"
#include "core/celltable.h"
#include "world/monsters.h"
#include "world/player.h"
#include "world/kinds.h"
#include "world/tick.h"
#include "world/worldstate.h"
#include "world_util.h"

using Rules = WorldFixture;

TEST_F(Rules, TickRunsDueStepsAndCapsAStall) {
    ASSERT_EQ(load(levelText({{5, "XS"}})), 0);
    EXPECT_EQ(s.level->lastStepTime, 0);  // the first tick ran no step
    StepKeys right;
    right.held = PLAY_RIGHT;
    struct {
        int advance, steps, ahead;
    } cases[] = {{20, 1, 0}, {100, 5, 0}, {101, 6, 19}, {10000, MAX_STEPS_PER_TICK, 0}};
    int32_t clock = 20;
    advanceWorld(s.level, clock, right, nullptr);  // the walk starts; from now on x grows 2 per step
    for (const auto& c : cases) {
        clock = s.level->lastStepTime + c.advance;
        const int x0 = s.player->x;
        EXPECT_EQ(advanceWorld(s.level, clock, right, nullptr), c.steps);
        EXPECT_EQ(s.player->x - x0, c.steps * moveSpeed) << c.advance;
        EXPECT_EQ(s.level->lastStepTime - clock, c.ahead) << c.advance;
    }
}

TEST_F(Rules, StackedRocksFallOneCellApart) {
    ASSERT_EQ(load(levelText({{3, "X*"}, {4, "X*"}})), 0);
    steps(1);
    EXPECT_EQ(objectAt(*s.level, 1, 5)->dy, moveSpeed);  // the lower one starts first
    EXPECT_EQ(objectAt(*s.level, 1, 3)->dy, 0);
    steps(19);
    EXPECT_EQ(objectAt(*s.level, 1, 3)->dy, 0);
    steps(1);  // the lower one arrives: the upper one starts
    EXPECT_EQ(objectAt(*s.level, 1, 4)->dy, moveSpeed);
    EXPECT_TRUE(isFree(*s.level, 1, 5) == 0 && objectAt(*s.level, 1, 6) != nullptr);
}

TEST_F(Rules, RollRightMovesInTheSameStepRollLeftInTheNext) {
    ASSERT_EQ(load(levelText({{12, "X    *     X*"}, {13, "X    0      0"}})), 0);
    // (5,12) rolls left, (12,12) can only roll right.
    steps(1);
    EXPECT_EQ(objectAt(*s.level, 4, 12)->x, 200);
    EXPECT_EQ(objectAt(*s.level, 13, 12)->x, 482);
    steps(19);
    // The right one has arrived and already drops into (13,13).
    ASSERT_NE(objectAt(*s.level, 13, 13), nullptr);
    EXPECT_EQ(objectAt(*s.level, 13, 13)->x, 520);
    ASSERT_NE(objectAt(*s.level, 4, 12), nullptr);
    EXPECT_EQ(objectAt(*s.level, 4, 12)->x, 162);
    steps(1);
    ASSERT_NE(objectAt(*s.level, 4, 13), nullptr);
    EXPECT_EQ(objectAt(*s.level, 4, 13)->x, 160);
}

TEST_F(Rules, GridOperations) {
    ASSERT_EQ(load(levelText({{3, "X    J"}, {7, "X J"}})), 0);
    LevelObject* o = objectAt(*s.level, 5, 3);
    o->moveRight(*s.level);
    EXPECT_EQ(objectAt(*s.level, 6, 3), o);
    EXPECT_EQ(objectAt(*s.level, 5, 3), nullptr);
    EXPECT_FALSE(isFree(*s.level, 5, 3));
    EXPECT_EQ(o->x, 200);
    EXPECT_EQ(o->dx, 2);
    // A cell that is only reserved is left alone by replaceAt and detachAt.
    replaceAt(*s.level, 5, 3, ObjectKind::Crystal);
    EXPECT_EQ(objectAt(*s.level, 5, 3), nullptr);
    detachAt(*s.level, 5, 3);
    EXPECT_FALSE(isFree(*s.level, 5, 3));
    EXPECT_EQ(holdsNoFaller(*s.level, 3, -1), 0);
    EXPECT_EQ(holdsNoFaller(*s.level, 3, 4), 1);
    createObjectAt(*s.level, 3, 4, ObjectKind::PistonRod);
    EXPECT_EQ(kindAt(*s.level, 3, 4), 0);
    EXPECT_EQ(classAt(*s.level, 3, 4), ObjectClass::Fixed);
    EXPECT_FALSE(isFree(*s.level, 3, 4));
    EXPECT_EQ(objectClassOf(72), ObjectClass::Gem);
    EXPECT_EQ(objectAt(*s.level, -1, 0), nullptr);
    EXPECT_EQ(kindAt(*s.level, 20, 3), 0);

    // Flip: row 0 to 14, row 7 stays, a move 3 -> 4 stops at rest in row 10.
    LevelObject* top = objectAt(*s.level, 4, 0);
    LevelObject* mid = objectAt(*s.level, 2, 7);
    LevelObject* faller = createObjectAt(*s.level, 8, 3, ObjectKind::Rock);
    faller->moveDown(*s.level);
    flipGrid(*s.level);
    EXPECT_EQ(objectAt(*s.level, 4, 14), top);
    EXPECT_EQ(top->y, 560);
    EXPECT_EQ(objectAt(*s.level, 2, 7), mid);
    EXPECT_EQ(objectAt(*s.level, 8, 10), faller);
    EXPECT_EQ(faller->dy, 0);
    EXPECT_TRUE(isFree(*s.level, 8, 11));
}

TEST_F(Rules, AnimateObjectCountsItsOwnFrames) {
    cellTable[150].frameCount = 4;
    cellTable[150].frameDelay = 50;
    ASSERT_EQ(load(levelText({})), 0);
    LevelObject* o = createObjectAt(*s.level, 3, 3, 150);
    LevelObject* still = createObjectAt(*s.level, 4, 3, 151);
    int seen[6];
    int32_t clock = 0;
    for (int i = 0; i < 6; i++) {
        clock += 60;
        o->animateObject(clock);
        still->animateObject(clock);
        seen[i] = o->frame;
    }
    const int want[6] = {1, 2, 3, 0, 1, 2};
    for (int i = 0; i < 6; i++) EXPECT_EQ(seen[i], want[i]);
    EXPECT_EQ(still->frame, 0);
    cellTable[150].frameCount = 0;
}

// A moving object that disappears gives back the cell it was leaving.
TEST_F(Rules, RemovedMovingObjectsReleaseTheirCells) {
    ASSERT_EQ(load(levelText({{3, "X *"}, {13, "X       p"}})), 0);
    steps(3);
    LevelObject* rock = objectAt(*s.level, 2, 4);
    ASSERT_NE(rock, nullptr);
    rock->trigger(*s.level, 0);  // removed 100 ms later, mid-fall
    steps(6);
    EXPECT_EQ(objectAt(*s.level, 2, 4), nullptr);
    EXPECT_TRUE(isFree(*s.level, 2, 3));
    EXPECT_TRUE(isFree(*s.level, 2, 4));

    // A crystal burst skips the cell a falling object is leaving; when it
    // replaces that object too, the freed cell gets its crystal as well.
    LevelObject* r2 = createObjectAt(*s.level, 6, 9, ObjectKind::Rock);
    r2->moveDown(*s.level);
    crystalBurst(*s.level, 5, 9);
    EXPECT_EQ(kindAt(*s.level, 6, 10), ObjectKind::Crystal);
    EXPECT_EQ(kindAt(*s.level, 5, 9), ObjectKind::Crystal);
    EXPECT_EQ(kindAt(*s.level, 6, 9), ObjectKind::Crystal);
    // A mover whose leaving cell is in the block but which itself is not
    // keeps that reservation: the cell stays skipped.
    LevelObject* r3 = createObjectAt(*s.level, 9, 8, ObjectKind::Rock);
    r3->moveRight(*s.level);  // leaves (9, 8) for (10, 8), outside the block
    crystalBurst(*s.level, 7, 7);
    EXPECT_EQ(objectAt(*s.level, 9, 8), nullptr);
    EXPECT_EQ(objectAt(*s.level, 10, 8), r3);
}

TEST_F(Rules, CrystalBurstClampsAndKills) {
    ASSERT_EQ(load(levelText({{12, "X  A X"}, {11, "XS"}})), 0);
    crystalBurst(*s.level, -1, 20);  // clamped to columns 1..3, rows 11..13
    EXPECT_TRUE(s.player->dead);
    EXPECT_EQ(objectAt(*s.level, 1, 11), nullptr);  // the player's cell stays
    EXPECT_EQ(kindAt(*s.level, 2, 11), ObjectKind::Crystal);
    EXPECT_EQ(kindAt(*s.level, 3, 12), ObjectKind::HardWallAlt);
    EXPECT_EQ(kindAt(*s.level, 3, 13), ObjectKind::Crystal);
    EXPECT_EQ(kindAt(*s.level, 4, 12), 0);
    EXPECT_EQ(kindAt(*s.level, 0, 12), ObjectKind::HardWall);
    EXPECT_EQ(kindAt(*s.level, 2, 14), ObjectKind::HardWall);
}

TEST_F(Rules, TeleportedCrystalHangs800ms) {
    ASSERT_EQ(load(levelText({{5, "X0"}, {13, "XP"}}, "TELEPORT 1 13 10 3\n")), 0);
    LevelObject* c = objectAt(*s.level, 1, 5);
    steps(141);  // seven cells down onto the pad
    ASSERT_EQ(objectAt(*s.level, 10, 3), c);
    EXPECT_EQ(kindAt(*s.level, 1, 12), ObjectKind::Vanishing);
    steps(39);
    EXPECT_EQ(c->dy, 0);
    steps(1);
    EXPECT_EQ(c->dy, moveSpeed);
}

// An object whose removal comes due in the step it jumps through a pad is
// taken out where it now stands; the pad's vanishing cell stays.
TEST_F(Rules, RemovalDueAfterAJumpTakesTheObjectFromItsNewCell) {
    ASSERT_EQ(load(levelText({{3, "X*"}, {5, "XP"}}, "TELEPORT 1 5 10 3\n")), 0);
    LevelObject* rock = objectAt(*s.level, 1, 3);
    steps(16);
    rock->trigger(*s.level, 0);  // due in the step it lands on the pad
    steps(4);
    ASSERT_EQ(objectAt(*s.level, 1, 4), rock);
    steps(1);
    EXPECT_EQ(kindAt(*s.level, 1, 4), ObjectKind::Vanishing);
    EXPECT_EQ(objectAt(*s.level, 10, 3), nullptr);
    EXPECT_TRUE(isFree(*s.level, 10, 3));
    for (const GridSlot& g : s.level->grid) EXPECT_NE(g.object, rock);
}

// The rules time themselves by the kind table: a patched cell sheet with
// absurd delays changes the pictures only.
TEST_F(Rules, PatchedSheetDelaysLeaveTheRulesTimings) {
    cellTable[ObjectKind::Crumbling].frameDelay = INT32_MAX;
    cellTable[ObjectKind::Vanishing].frameDelay = INT32_MAX;
    ASSERT_EQ(load(levelText({{3, "X0"}, {5, "XP"}, {8, "X   B"}}, "TELEPORT 1 5 10 3\n")), 0);
    objectAt(*s.level, 4, 8)->trigger(*s.level, 0);
    EXPECT_EQ(objectAt(*s.level, 4, 8)->triggerTime,
              s.level->lastStepTime + kindChangeMs(ObjectKind::Crumbling));
    steps(40);  // the crystal lands on the pad and jumps; the brittle wall is gone
    EXPECT_EQ(objectAt(*s.level, 4, 8), nullptr);
    ASSERT_EQ(kindAt(*s.level, 1, 4), ObjectKind::Vanishing);
    EXPECT_LT(objectAt(*s.level, 1, 4)->triggerTime, s.level->lastStepTime + teleportPuffMs());
    readCellAnimations(fixture("cells.txt").c_str());
}

// The timings the rules keep are the ones the game's own sheet animates:
// a change lasts until its picture's last frame, a teleport's puff its
// whole animation.
TEST(KindTable, RuleTimingsMatchTheShippedSheet) {
    const std::string sheet = std::string(GD_BINARY_DIR) + "/stage_tree/data/cells.txt";
    ASSERT_EQ(readCellAnimations(sheet.c_str()), 0) << sheet;
    int changes = 0;
    for (int k = 0; k < CELL_COUNT; k++) {
        if (!kindChangeMs(k)) continue;
        changes++;
        EXPECT_EQ(kindChangeMs(k), (cellTable[k].frameCount - 1) * cellTable[k].frameDelay) << "kind " << k;
    }
    EXPECT_EQ(changes, 6);
    const Cell& puff = cellTable[ObjectKind::Vanishing];
    EXPECT_EQ(teleportPuffMs(), puff.frameCount * puff.frameDelay);
}

TEST_F(Rules, PistonRaisedToTheTopByAFlipStaysInside) {
    ASSERT_EQ(load(levelText({{13, "X %&"}, {12, "X 0"}})), 0);
    steps(2);
    ASSERT_EQ(kindAt(*s.level, 2, 12), ObjectKind::PistonRod);
    flipGrid(*s.level);
    steps(40);  // the piston now stands in row 1 with its rod in row 2
    SUCCEED();
}

TEST_F(Rules, MonstersPickCellsByTheirLastStep) {
    ASSERT_EQ(load(levelText({{2, "XmX"}, {3, "XXX"}, {5, "X   m"}, {6, "XXXXX XX"}})), 0);
    MonsterSet* m = s.level->monsters;
    Monster& boxed = m->slots[0];
    Monster& walker = m->slots[1];
    createObjectAt(*s.level, 1, 1, 1);  // shut the boxed one in on all four sides
    steps(1);
    EXPECT_EQ(boxed.dx | boxed.dy, 0);
    EXPECT_EQ(walker.dx, moveSpeed);  // open to the right: starts right
    // Along the floor to (5,5), then down into the gap after the wall ends.
    steps(20);
    EXPECT_EQ(walker.col, 5);
    EXPECT_EQ(walker.row, 6);
    EXPECT_EQ(walker.dy, moveSpeed);
}

TEST_F(Rules, MonsterKillsWhenItStartsIntoThePlayersCell) {
    ASSERT_EQ(load(levelText({{5, "X  Sm"}, {4, "XXXXXX"}, {6, "XXXXXX"}})), 0);
    // Right of the monster is open: it goes right first.
    steps(1);
    EXPECT_FALSE(s.player->dead);
    createObjectAt(*s.level, 6, 5, 1);
    steps(40);
    EXPECT_TRUE(s.player->dead);
}

TEST_F(Rules, RestingObjectAboveAMonsterDoesNotKillIt) {
    ASSERT_EQ(load(levelText({{12, "XX*X"}, {13, "XXmX"}})), 0);
    steps(30);
    EXPECT_EQ(s.level->monsters->slots[0].active, 1);
    EXPECT_EQ(kindAt(*s.level, 2, 12), ObjectKind::Rock);
}

// A restored GOTCRYSTALS at the top of the range does not wrap when one more is collected.
TEST_F(Rules, CollectedCountSaturates) {
    ASSERT_EQ(load(levelText({{5, "X S0"}}, "GOTCRYSTALS 2147483647\n", INT32_MAX)), 0);
    steps(1, PLAY_RIGHT);
    EXPECT_EQ(s.player->col, 3);
    EXPECT_EQ(s.state.crystalsCollected, INT32_MAX);
}

TEST_F(Rules, PlayerKeyOrder) {
    // Down into a wall turns, pokes, and then goes right in the same step.
    ASSERT_EQ(load(levelText({{12, "X S"}, {13, "X X"}})), 0);
    steps(1, PLAY_DOWN | PLAY_RIGHT);
    EXPECT_EQ(s.player->facing, Facing::Right);
    EXPECT_EQ(s.player->col, 3);
    // Up and Down with the cell below free: down wins.
    ASSERT_EQ(load(levelText({{5, "X S"}})), 0);
    steps(1, PLAY_UP | PLAY_DOWN);
    EXPECT_EQ(s.player->row, 6);
    EXPECT_EQ(s.player->facing, Facing::Down);
}

TEST_F(Rules, PushingNeedsARestingObject) {
    ASSERT_EQ(load(levelText({{5, "X    J"}, {6, "X   S"}})), 0);
    LevelObject* block = objectAt(*s.level, 5, 5);
    block->moveDown(*s.level);  // now moving into (5,6)
    steps(1, PLAY_RIGHT);
    EXPECT_EQ(block->dx, 0);
    EXPECT_EQ(s.player->col, 4);
    // A rock is never pushed up; a falling crystal is poked, not taken.
    ASSERT_EQ(load(levelText({{4, "X  *"}, {5, "X  S"}})), 0);
    steps(1, PLAY_UP);
    EXPECT_EQ(kindAt(*s.level, 3, 4), ObjectKind::Rock);
    EXPECT_EQ(s.player->row, 5);
    ASSERT_EQ(load(levelText({{3, "X  0"}, {5, "X  S"}})), 0);
    steps(1, PLAY_UP);
    EXPECT_EQ(s.state.crystalsCollected, 0);
    EXPECT_EQ(s.player->row, 5);
}

TEST_F(Rules, SnapshotRestoresAndReplaysIdentically) {
    ASSERT_EQ(load(levelText({{3, "X  *  m"}, {10, "X   T"}, {9, "X   *"}})), 0);
    steps(10, PLAY_RIGHT);
    WorldSnapshot* snap = new WorldSnapshot();
    saveWorld(&s, snap);
    const uint64_t h0 = hashWorld(&s);
    steps(50, PLAY_DOWN);
    const uint64_t h1 = hashWorld(&s);
    const std::string g1 = renderGrid(&s);
    EXPECT_NE(h0, h1);
    restoreWorld(&s, *snap);
    EXPECT_EQ(hashWorld(&s), h0);
    steps(50, PLAY_DOWN);
    EXPECT_EQ(hashWorld(&s), h1);
    EXPECT_EQ(renderGrid(&s), g1);
    delete snap;
}

// A WorldState holds no pointers: taken from one session it plays on the
// same in another session of the same level, loaded at other addresses.
TEST_F(Rules, WorldStateRestoresIntoAnotherWorld) {
    const std::string text = levelText({{3, "X  *  m"}, {10, "X   T"}, {9, "X   *"}, {5, "X  0 E"}});
    ASSERT_EQ(load(text), 0);
    steps(30, PLAY_RIGHT);
    WorldState* ws = new WorldState();
    saveWorldState(*s.level, ws);
    const uint64_t h = hashWorldState(*s.level);

    PlaySession other;
    ASSERT_EQ(beginPlay(&other, tempPath("level.dat").c_str()), 0);
    EXPECT_NE(hashWorldState(*other.level), h);
    restoreWorldState(*other.level, *ws);
    EXPECT_EQ(hashWorldState(*other.level), h);
    EXPECT_EQ(renderGrid(&other), renderGrid(&s));
    for (int i = 0; i < 80; i++) {
        const uint8_t keys = i < 40 ? PLAY_DOWN : PLAY_LEFT;
        playStep(&s, keys);
        playStep(&other, keys);
        ASSERT_EQ(hashWorldState(*other.level), hashWorldState(*s.level)) << "step " << i;
    }
    EXPECT_EQ(renderGrid(&other), renderGrid(&s));
    EXPECT_EQ(other.state.crystalsCollected, s.state.crystalsCollected);
    endPlay(&other);
    delete ws;
}

TEST(KeyScripts, ParseAndFormat) {
    KeyScript k;
    std::string err;
    ASSERT_EQ(parseKeyScript("# a plan\nR 20\n- 5   # wait\nDR 3 U 2\n\nl\n", &k, &err), 0) << err;
    ASSERT_EQ(k.spans.size(), 5u);
    EXPECT_EQ(k.totalSteps(), 31);
    EXPECT_EQ(k.keysAt(26), PLAY_DOWN | PLAY_RIGHT);
    EXPECT_EQ(k.keysAt(31), 0);
    EXPECT_EQ(formatKeyScript(k), "R 20\n- 5\nDR 3\nU 2\nL 1\n");
    EXPECT_EQ(parseKeyScript("R 2\nQ 4\n", &k, &err), -1);
    EXPECT_EQ(err, "line 2: unknown keys \"Q\"");
    EXPECT_EQ(parseKeyScript("R x\n", &k, &err), -1);
}
