// Sound effects of the game, synthesised from oscillators, filtered noise and
// envelopes. Every sound starts from its own fixed seed, so each run writes
// the same bytes.
#include "tools/gdassets/sounds.h"

#include "core/sounds.h"
#include "tools/gdassets/sound_synth.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace sfx;

// ---------------------------------------------------------------- the sounds

// 0: a block of stone lands flat: a low thump with a dusty tail.
Wave landHeavy() {
    Rng rng(101);
    Wave w(0.38);
    w.add(sweepSine(w.length(), 78, 38, 0.09), 1.0, expDecay(0.002, 0.11));
    w.add(sweepSine(w.length(), 160, 70, 0.05), 0.35, expDecay(0.001, 0.05));
    Wave dust = noise(w.length(), rng);
    dust.lowpass(900).lowpass(600);
    w.add(dust, 0.9, expDecay(0.001, 0.07));
    Wave grit = noise(w.length(), rng);
    grit.bandpass(2400, 1.2);
    w.add(grit, 0.12, expDecay(0.0005, 0.015));
    return w;
}

// 1: menu click: a tiny wooden tick with a bright edge.
Wave menuClick() {
    Rng rng(102);
    Wave w(0.06);
    w.add(sweepSine(w.length(), 1900, 1500, 0.02), 1.0, expDecay(0.0005, 0.012));
    w.add(sweepSine(w.length(), 3800, 3600, 0.02), 0.3, expDecay(0.0003, 0.006));
    Wave tick = noise(w.length(), rng);
    tick.highpass(3000);
    w.add(tick, 0.4, expDecay(0.0002, 0.003));
    return w;
}

// 2: a monster leaves crystals behind: a rising run of tiny bells.
Wave monsterGems() {
    Rng rng(103);
    Wave w(0.75);
    static const double notes[] = {76, 83, 88, 91, 95, 100};
    for (int i = 0; i < 6; ++i) {
        double at = 0.055 * i + rng.range(0.0, 0.012);
        Wave b = bell(0.45, midiHz(notes[i]), 3.5, 1.6, 0.16);
        w.mix(b, at, 0.55 - 0.05 * i);
    }
    Wave air = noise(w.length(), rng);
    air.highpass(6000);
    w.add(air, 0.05, swell(0.25, 0.45));
    return w;
}

// 3, 5, 11: never played, kept short and soft.
Wave unusedBlip(int seed) {
    Wave w(0.1);
    w.add(sweepSine(w.length(), 440 + 20 * seed, 440 + 20 * seed, 0.01), 1.0, expDecay(0.005, 0.03));
    return w;
}

// 4: a crystal seed is struck: a glassy ping over a small crack.
Wave seedStruck() {
    Rng rng(104);
    Wave w(0.45);
    w.mix(bell(0.45, 1320, 2.76, 2.0, 0.12), 0.0, 0.8);
    w.mix(bell(0.3, 1975, 3.1, 1.0, 0.07), 0.004, 0.45);
    Wave crack = noise(w.length(), rng);
    crack.bandpass(3500, 1.5);
    w.add(crack, 0.7, expDecay(0.0003, 0.01));
    return w;
}

// 6: pushing: stone dragged over stone, a grainy scrape.
Wave pushScrape() {
    Rng rng(106);
    Wave w(0.36);
    Wave n = noise(w.length(), rng);
    n.bandpass(700, 0.9);
    Wave grains = granular(w.length(), rng, 90, 0.004);
    Wave body(w.length());
    for (size_t i = 0; i < body.size(); ++i) body[i] = n[i] * (0.45 + 0.55 * grains[i]);
    Wave hi = noise(w.length(), rng);
    hi.bandpass(1800, 1.5);
    for (size_t i = 0; i < body.size(); ++i) body[i] += 0.3 * hi[i] * grains[i];
    w.add(body, 1.0, attackRelease(0.03, 0.12));
    w.add(sweepSine(w.length(), 95, 80, 0.1), 0.25, attackRelease(0.02, 0.15));
    return w;
}

// 7: a round object lands: a hollow knock, higher and shorter than the thud.
Wave landRound() {
    Rng rng(107);
    Wave w(0.28);
    w.add(sweepSine(w.length(), 185, 120, 0.04), 1.0, expDecay(0.001, 0.06));
    w.add(sweepSine(w.length(), 420, 300, 0.03), 0.35, expDecay(0.0008, 0.035));
    w.add(sweepSine(w.length(), 760, 700, 0.02), 0.12, expDecay(0.0005, 0.02));
    Wave n = noise(w.length(), rng);
    n.lowpass(1500);
    w.add(n, 0.5, expDecay(0.0005, 0.02));
    return w;
}

// 8: one soft footstep on gravel.
Wave footstep() {
    Rng rng(108);
    Wave w(0.11);
    Wave n = noise(w.length(), rng);
    n.lowpass(1400).lowpass(1100);
    w.add(n, 1.0, expDecay(0.004, 0.025));
    Wave grit = granular(w.length(), rng, 250, 0.002);
    Wave g2 = noise(w.length(), rng);
    g2.bandpass(2500, 1.0);
    for (size_t i = 0; i < w.size(); ++i) w[i] += 0.25 * g2[i] * grit[i];
    w.add(sweepSine(w.length(), 110, 80, 0.03), 0.5, expDecay(0.003, 0.02));
    return w;
}

// 9: a crystal collected: two bright bells a fifth apart, quick upward.
Wave crystalChime() {
    Rng rng(109);
    Wave w(0.7);
    w.mix(bell(0.65, midiHz(88), 3.0, 1.2, 0.25), 0.0, 0.6);
    w.mix(bell(0.6, midiHz(95), 3.0, 1.0, 0.22), 0.06, 0.55);
    w.mix(bell(0.5, midiHz(100), 4.0, 0.6, 0.15), 0.11, 0.3);
    Wave air = noise(w.length(), rng);
    air.highpass(7000);
    w.add(air, 0.04, expDecay(0.002, 0.1));
    return w;
}

// 10: the player dies: a wavering tone that falls step by step and fades.
Wave playerDeath() {
    Wave w(1.1);
    static const double steps[] = {67, 63, 60, 55};
    double at = 0.0;
    for (int i = 0; i < 4; ++i) {
        double len = i < 3 ? 0.2 : 0.5;
        Wave tone = reedTone(len + 0.05, midiHz(steps[i]), midiHz(steps[i] - (i == 3 ? 5 : 0.4)), 5.5, 0.012);
        tone.applyEnvelope(attackRelease(0.01, i < 3 ? 0.05 : 0.4));
        w.mix(tone, at, 0.8);
        at += len;
    }
    w.lowpass(2600);
    return w;
}

// 12: digging through soil: a short gritty crunch.
Wave digCrunch() {
    Rng rng(112);
    Wave w(0.22);
    Wave grains = granular(w.length(), rng, 320, 0.0025);
    Wave n = noise(w.length(), rng);
    n.lowpass(2600).lowpass(3200);
    Wave body(w.length());
    for (size_t i = 0; i < body.size(); ++i) body[i] = n[i] * (0.3 + 0.7 * grains[i]);
    w.add(body, 1.0, expDecay(0.002, 0.07));
    Wave low = noise(w.length(), rng);
    low.lowpass(400).lowpass(300);
    w.add(low, 1.4, expDecay(0.002, 0.04));
    return w;
}

// 13: a poke against something that will not move: a dull, muffled knock.
Wave pokeKnock() {
    Rng rng(113);
    Wave w(0.14);
    w.add(sweepSine(w.length(), 240, 160, 0.02), 1.0, expDecay(0.001, 0.03));
    w.add(sweepSine(w.length(), 520, 400, 0.01), 0.25, expDecay(0.0005, 0.012));
    Wave n = noise(w.length(), rng);
    n.lowpass(900);
    w.add(n, 0.4, expDecay(0.0005, 0.012));
    w.lowpass(1800);
    return w;
}

// 14: brittle stone cracks: a sharp snap and a few falling chips.
Wave crackSnap() {
    Rng rng(114);
    Wave w(0.34);
    Wave snap = noise(w.length(), rng);
    snap.highpass(1200);
    w.add(snap, 1.0, expDecay(0.0003, 0.012));
    Wave body = noise(w.length(), rng);
    body.bandpass(900, 0.8);
    w.add(body, 0.8, expDecay(0.001, 0.05));
    for (int i = 0; i < 7; ++i) {
        double at = 0.03 + rng.range(0.0, 0.22);
        Wave chip = noise(0.02, rng);
        chip.bandpass(rng.range(1500, 4000), 2.0);
        chip.applyEnvelope(expDecay(0.0002, 0.004));
        w.mix(chip, at, rng.range(0.3, 0.6) * (1.0 - at * 2.0));
    }
    return w;
}

// 15: the intro shows its title: a bright, opening chord with shimmer.
Wave introTitle() {
    Rng rng(115);
    Wave w(1.8);
    static const double chord[] = {57, 64, 69, 71, 76};  // A, E, A, B, E: open and hopeful
    for (int i = 0; i < 5; ++i) {
        Wave p = pad(1.8, midiHz(chord[i]), rng);
        p.applyEnvelope(attackRelease(0.04 + 0.05 * i, 0.9));
        w.mix(p, 0.0, 0.3);
    }
    for (int i = 0; i < 5; ++i) w.mix(bell(1.2, midiHz(chord[i] + 24), 3.0, 0.8, 0.4), 0.08 * i, 0.12);
    return w;
}

// 16: the intro begins: a deep swell from below that settles on a soft gong.
Wave introStart() {
    Rng rng(116);
    Wave w(1.5);
    Wave rise = noise(w.length(), rng);
    rise.sweptBandpass(150, 1400, 0.6, 1.4);
    w.add(rise, 0.6, swell(0.55, 0.9));
    w.mix(bell(1.0, 110, 1.41, 2.5, 0.6), 0.55, 0.9);
    w.mix(bell(1.0, 220, 2.0, 1.0, 0.5), 0.55, 0.35);
    w.add(sweepSine(w.length(), 55, 55, 0.1), 0.5, swell(0.55, 0.9));
    return w;
}

// 17: a crystal lands: a short glassy clink of inharmonic partials.
Wave crystalLand() {
    Rng rng(117);
    Wave w(0.26);
    static const double ratios[] = {1.0, 2.32, 3.67, 5.1};
    for (int i = 0; i < 4; ++i)
        w.add(sweepSine(w.length(), 2100 * ratios[i], 2100 * ratios[i], 0.01), 0.6 / (i + 1),
              expDecay(0.0003, 0.09 / (i + 1)));
    Wave t = noise(w.length(), rng);
    t.highpass(5000);
    w.add(t, 0.3, expDecay(0.0002, 0.004));
    return w;
}

// 18: a monster is killed: a wet splat that puffs away.
Wave monsterKilled() {
    Rng rng(118);
    Wave w(0.4);
    Wave n = noise(w.length(), rng);
    n.sweptLowpass(3500, 250);
    w.add(n, 1.0, expDecay(0.002, 0.11));
    w.add(sweepSine(w.length(), 300, 70, 0.12), 0.7, expDecay(0.002, 0.08));
    Wave blob = granular(w.length(), rng, 60, 0.006);
    Wave b2 = noise(w.length(), rng);
    b2.bandpass(500, 1.0);
    for (size_t i = 0; i < w.size(); ++i) w[i] += 0.3 * b2[i] * blob[i];
    return w;
}

// 19: something starts dissolving: a low rumble that swells and fades.
Wave dissolveRumble() {
    Rng rng(119);
    Wave w(0.75);
    Wave n = noise(w.length(), rng);
    n.lowpass(220).lowpass(180).lowpass(160);
    w.add(n, 1.0, attackRelease(0.12, 0.45));
    Wave wob = sweepSine(w.length(), 45, 38, 0.6);
    for (size_t i = 0; i < wob.size(); ++i) wob[i] *= 0.6 + 0.4 * std::sin(2 * M_PI * 9.0 * i / RATE);
    w.add(wob, 0.5, attackRelease(0.1, 0.5));
    Wave fizz = noise(w.length(), rng);
    fizz.bandpass(1200, 1.0);
    w.add(fizz, 0.05, attackRelease(0.2, 0.4));
    return w;
}

// 20: a fragile block shatters: a burst of glass splinters.
Wave fragileShatter() {
    Rng rng(120);
    Wave w(0.42);
    Wave burst = noise(w.length(), rng);
    burst.highpass(2000);
    w.add(burst, 0.7, expDecay(0.0005, 0.04));
    for (int i = 0; i < 16; ++i) {
        double at = rng.range(0.0, 0.3) * rng.range(0.2, 1.0);
        double f = rng.range(2200, 6000);
        Wave p(0.18);
        p.add(sweepSine(p.length(), f, f, 0.01), 1.0, expDecay(0.0002, rng.range(0.02, 0.06)));
        p.add(sweepSine(p.length(), f * 2.7, f * 2.7, 0.01), 0.4, expDecay(0.0002, 0.015));
        w.mix(p, at, rng.range(0.15, 0.35));
    }
    return w;
}

// 21: a piston moves: a clunk of the valve, then a hiss of air.
Wave pistonHiss() {
    Rng rng(121);
    Wave w(0.5);
    Wave hiss = noise(w.length(), rng);
    hiss.highpass(2500).lowpass(9000);
    w.add(hiss, 0.8, attackRelease(0.04, 0.25));
    Wave body = noise(w.length(), rng);
    body.bandpass(1200, 1.0);
    w.add(body, 0.25, attackRelease(0.05, 0.2));
    w.add(sweepSine(w.length(), 150, 90, 0.03), 0.8, expDecay(0.001, 0.03));
    Wave clank = noise(w.length(), rng);
    clank.bandpass(2000, 3.0);
    w.add(clank, 0.5, expDecay(0.0003, 0.01));
    return w;
}

// 22: the bomb: a deep boom with a long rolling tail.
Wave bombBoom() {
    Rng rng(122);
    Wave w(1.3);
    w.add(sweepSine(w.length(), 70, 28, 0.4), 1.0, expDecay(0.003, 0.35));
    Wave n = noise(w.length(), rng);
    n.sweptLowpass(2500, 150);
    w.add(n, 1.2, expDecay(0.002, 0.3));
    Wave crackle = noise(w.length(), rng);
    crackle.highpass(1500);
    w.add(crackle, 0.35, expDecay(0.0005, 0.05));
    Wave rumble = noise(w.length(), rng);
    rumble.lowpass(120).lowpass(100);
    w.add(rumble, 2.0, attackRelease(0.05, 1.0));
    return w;
}

// 23: gravity flips: a whoosh that rises and falls, with a turning tone.
Wave gravityWhoosh() {
    Rng rng(123);
    Wave w(0.85);
    Wave n = noise(w.length(), rng);
    n.sweptBandpass(300, 3200, 0.45, 2.0);
    w.add(n, 1.0, swell(0.42, 0.43));
    Wave tone = sweepSine(w.length(), 180, 720, 0.45);
    w.add(tone, 0.18, swell(0.42, 0.43));
    return w;
}

struct SampleDef {
    const char* file;
    Wave (*make)();
    double peakDb;  // where the sample's peak is set
};

Wave unused3() { return unusedBlip(3); }
Wave unused5() { return unusedBlip(5); }
Wave unused11() { return unusedBlip(11); }

// Position in this table is the sample's index in data/sound.txt (SoundId).
const SampleDef SAMPLES[] = {
    {"land_heavy", landHeavy, -3.0},
    {"click", menuClick, -6.0},
    {"monster_gems", monsterGems, -4.0},
    {"unused3", unused3, -24.0},
    {"seed_struck", seedStruck, -4.0},
    {"unused5", unused5, -24.0},
    {"push", pushScrape, -5.0},
    {"land_round", landRound, -3.0},
    {"step", footstep, -10.0},
    {"crystal", crystalChime, -3.0},
    {"death", playerDeath, -3.0},
    {"unused11", unused11, -24.0},
    {"dig", digCrunch, -5.0},
    {"poke", pokeKnock, -7.0},
    {"crack", crackSnap, -3.0},
    {"intro_title", introTitle, -3.0},
    {"intro_start", introStart, -3.0},
    {"crystal_land", crystalLand, -5.0},
    {"monster_killed", monsterKilled, -3.0},
    {"dissolve", dissolveRumble, -4.0},
    {"fragile", fragileShatter, -4.0},
    {"piston", pistonHiss, -5.0},
    {"bomb", bombBoom, -3.0},
    {"gravity", gravityWhoosh, -4.0},
};

static_assert(sizeof(SAMPLES) / sizeof(SAMPLES[0]) == SoundId::Count, "one sample per SoundId, in its order");

}  // namespace

int generateSounds(const std::string& outDir) {
    const int count = sizeof(SAMPLES) / sizeof(SAMPLES[0]);
    if (!makeDirs(outDir + "/data/sfx")) {
        std::fprintf(stderr, "gdassets: cannot create %s/data/sfx\n", outDir.c_str());
        return 1;
    }
    std::string list = "SAMPLES " + std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i) {
        Wave w = SAMPLES[i].make();
        w.finish(SAMPLES[i].peakDb);
        std::string rel = std::string("data/sfx/") + SAMPLES[i].file + ".wav";
        if (!w.writeWav(outDir + "/" + rel)) {
            std::fprintf(stderr, "gdassets: cannot write %s/%s\n", outDir.c_str(), rel.c_str());
            return 1;
        }
        list += std::to_string(i) + " " + rel + " 0\n";
    }
    std::string path = outDir + "/data/sound.txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(list.data(), 1, list.size(), f) != list.size()) {
        if (f) std::fclose(f);
        std::fprintf(stderr, "gdassets: cannot write %s\n", path.c_str());
        return 1;
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
