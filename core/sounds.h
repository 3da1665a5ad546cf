// The sound effects by name: the index of each sample in data/sound.txt.
// The asset generator writes its samples in this order, so the game and the
// generator share these numbers.
#pragma once

struct SoundId {
    enum : int {
        LandHeavy = 0,    // a flat heavy object lands
        Click = 1,        // menu click
        MonsterGems = 2,  // a monster leaves crystals behind
        Unused3 = 3,
        SeedStruck = 4,
        Unused5 = 5,
        Push = 6,
        LandRound = 7,
        Step = 8,
        Crystal = 9,  // collected
        Death = 10,
        Unused11 = 11,
        Dig = 12,
        Poke = 13,
        Crack = 14,  // brittle stone breaks
        IntroTitle = 15,
        IntroStart = 16,
        CrystalLand = 17,
        MonsterKilled = 18,
        Dissolve = 19,
        Shatter = 20,  // a fragile block
        Piston = 21,
        Bomb = 22,
        Gravity = 23,
        Count = 24,
    };
};
